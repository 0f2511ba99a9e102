// Cost of one request to the embedded table: every answer decompresses its
// file again and the page's policy is composed again. Not run by the tests:
//   cmake --build <build> --target talmor_bench_ressources &&
//   <build>/host/ressources/talmor_bench_ressources
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/ressources/table_integree.h"
#include "host/ressources_programme.h"

int main() {
  using namespace talmor::host;
  std::vector<std::string> chemins = {"/", "/rejoindre-equipe"};
  for (const FichierIntegre& fichier : ressources_integrees().fichiers) {
    if (fichier.cle.ends_with(".js") || fichier.cle.ends_with(".css"))
      chemins.emplace_back(fichier.cle);
  }
  for (const std::string& chemin : chemins) {
    constexpr int tours = 50;
    std::size_t octets = 0;
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < tours; ++i) octets = resoudre_ressource(chemin).valeur().octets.size();
    const std::chrono::duration<double, std::milli> duree =
        std::chrono::steady_clock::now() - debut;
    std::printf("%-40s %9zu octets  %8.3f ms par requête\n", chemin.c_str(), octets,
                duree.count() / tours);
  }
}
