/*
 * Builds a throw-away test environment. The constructor creates the profile, data, temp and
 * programs folders and points `HOME`, `XDG_DATA_HOME`, `TMPDIR` and `PATH` at them through
 * `definir`. `definir` saves each variable's first previous value so the destructor can restore or
 * unset it. `simuler` writes a shell script named after a program into the programs folder, plus a
 * hidden folder `.<nom>` holding the scripted output, errors, exit code, delay and optional file
 * or link. The script reads these on every run and records its arguments in that folder, and
 * `arguments_recus` reads them back.
 */
#include "host/essais/environnement_essai.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace talmor::host {
namespace {

// Each fake keeps its script data and its record in programmes/.<nom>/.
constexpr const char* kScriptFaux = R"SH(#!/bin/sh
PATH=/usr/bin:/bin
d="$(dirname "$0")/.$(basename "$0")"
printf '%s\0' "$@" > "$d/arguments.tmp" && mv "$d/arguments.tmp" "$d/arguments"
cible=""; precedent=""
for a in "$@"; do [ "$precedent" = "-o" ] && cible=$a; precedent=$a; done
if [ -n "$cible" ] && [ -f "$d/fichier" ]; then cat "$d/fichier" > "$cible"; fi
if [ -n "$cible" ] && [ -f "$d/lien" ]; then ln -sf "$(cat "$d/lien")" "$cible"; fi
sleep "$(cat "$d/attente")"
cat "$d/sortie"
cat "$d/erreurs" >&2
exit "$(cat "$d/code")"
)SH";

}  // namespace

std::string lire_fichier(const std::filesystem::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>()};
}

void ecrire_fichier(const std::filesystem::path& chemin, const std::string& contenu) {
  std::ofstream flux(chemin, std::ios::binary | std::ios::trunc);
  flux << contenu;
  // The stream is checked after writing, so a path that cannot be opened or written throws with
  // its name instead of leaving an empty file.
  if (!flux) throw std::runtime_error("écriture impossible : " + chemin.string());
}

EnvironnementEssai::EnvironnementEssai() {
  for (const auto& dossier : {profil(), donnees(), temporaire(), programmes()}) {
    std::filesystem::create_directories(dossier);
  }
  definir("HOME", profil().string());
  definir("XDG_DATA_HOME", donnees().string());
  definir("TMPDIR", temporaire().string());
  // The programs folder comes first, so a scripted program hides a real one of the same name.
  // `/usr/bin` and `/bin` stay reachable.
  definir("PATH", programmes().string() + ":/usr/bin:/bin");
}

EnvironnementEssai::~EnvironnementEssai() {
  for (const auto& [variable, valeur] : anciennes_valeurs_) {
    if (valeur) {
      setenv(variable.c_str(), valeur->c_str(), 1);
    } else {
      unsetenv(variable.c_str());
    }
  }
}

void EnvironnementEssai::definir(const std::string& variable,
                                 const std::optional<std::string>& valeur) {
  // Only the first value is saved. A variable set twice is restored to what it was before the
  // environment existed, not to the intermediate value.
  if (!anciennes_valeurs_.contains(variable)) {
    const char* ancienne = getenv(variable.c_str());
    anciennes_valeurs_[variable] =
        ancienne != nullptr ? std::optional<std::string>(ancienne) : std::nullopt;
  }
  if (valeur) {
    setenv(variable.c_str(), valeur->c_str(), 1);
  } else {
    unsetenv(variable.c_str());
  }
}

// The script sets its own `PATH`, so it still finds `dirname`, `cat` and `sleep` after this.
void EnvironnementEssai::isoler_path() { definir("PATH", programmes().string()); }

void EnvironnementEssai::simuler(const std::string& nom, const ScenarioFaux& scenario) {
  const auto donnees_faux = programmes() / ("." + nom);
  std::filesystem::create_directories(donnees_faux);
  ecrire_fichier(donnees_faux / "sortie", scenario.sortie);
  ecrire_fichier(donnees_faux / "erreurs", scenario.erreurs);
  ecrire_fichier(donnees_faux / "code", std::to_string(scenario.code));
  // The script passes this to `sleep` as seconds: 1500 ms is written as `1.500000`.
  ecrire_fichier(donnees_faux / "attente", std::to_string(scenario.attente.count() / 1000.0));
  // Removed before rewriting, so rescripting without a file or a link drops the previous
  // scenario's. Removing a file that does not exist only returns false.
  std::filesystem::remove(donnees_faux / "fichier");
  std::filesystem::remove(donnees_faux / "lien");
  if (scenario.fichier) ecrire_fichier(donnees_faux / "fichier", *scenario.fichier);
  if (scenario.lien) ecrire_fichier(donnees_faux / "lien", *scenario.lien);
  const auto script = programmes() / nom;
  ecrire_fichier(script, kScriptFaux);
  // `owner_all` gives the owner read, write and execute, which makes the script runnable.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

std::optional<std::vector<std::string>> EnvironnementEssai::arguments_recus(
    const std::string& nom, std::chrono::milliseconds delai) const {
  const auto fichier = programmes() / ("." + nom) / "arguments";
  const auto echeance = std::chrono::steady_clock::now() + delai;
  // Polls every 10 ms. With the default delay of zero it checks once and gives nothing if the
  // program has not run. The script writes `arguments.tmp` and then renames it, so a file that
  // exists here is complete.
  while (!std::filesystem::exists(fichier)) {
    if (std::chrono::steady_clock::now() >= echeance) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string brut = lire_fichier(fichier);
  std::vector<std::string> arguments;
  std::size_t debut = 0;
  // The script ends every argument with a NUL, so each NUL closes one argument. An empty argument
  // becomes an empty string, and a run with no arguments gives an empty vector.
  for (std::size_t fin; (fin = brut.find('\0', debut)) != std::string::npos; debut = fin + 1) {
    arguments.push_back(brut.substr(debut, fin - debut));
  }
  return arguments;
}

}  // namespace talmor::host
