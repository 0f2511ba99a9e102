// Test fixture: a small asset table built in memory from plain files.
#pragma once

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "host/ressources/ressources.h"

namespace talmor::host {

inline std::string compresser_brotli(const std::string& octets) {
  std::string sortie(BrotliEncoderMaxCompressedSize(octets.size()) + 64, '\0');
  std::size_t taille = sortie.size();
  BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, octets.size(),
                        reinterpret_cast<const std::uint8_t*>(octets.data()), &taille,
                        reinterpret_cast<std::uint8_t*>(sortie.data()));
  sortie.resize(taille);
  return sortie;
}

class TableEssai {
 public:
  using Fichiers = std::vector<std::pair<std::string, std::string>>;

  // `fichiers`: key and plain bytes, in any order.
  explicit TableEssai(
      Fichiers fichiers, std::vector<EmpreinteSource> scripts = {},
      std::vector<std::pair<std::string, std::vector<EmpreinteSource>>> pages = {}) {
    std::sort(fichiers.begin(), fichiers.end());
    for (auto& [cle, octets] : fichiers) ajouter_brut(cle, compresser_brotli(octets));
    scripts_ = std::move(scripts);
    for (auto& [cle, empreintes] : pages) {
      pages_sources_.push_back(std::move(empreintes));
      pages_.push_back({texte(cle), pages_sources_.back()});
    }
  }

  // The table's views point into this object.
  TableEssai(const TableEssai&) = delete;
  TableEssai& operator=(const TableEssai&) = delete;

  // An entry whose stored bytes are given as they are (corrupt streams).
  TableEssai& avec_flux_brut(const std::string& cle, const std::string& flux) {
    ajouter_brut(cle, flux);
    std::sort(fichiers_.begin(), fichiers_.end(),
              [](const FichierIntegre& a, const FichierIntegre& b) { return a.cle < b.cle; });
    return *this;
  }

  RessourcesIntegrees table() const { return {fichiers_, scripts_, pages_}; }

 private:
  std::string_view texte(std::string valeur) { return textes_.emplace_back(std::move(valeur)); }
  void ajouter_brut(const std::string& cle, std::string flux) {
    fichiers_.push_back({texte(cle), texte(std::move(flux))});
  }

  std::deque<std::string> textes_;  // stable addresses for the views below
  std::vector<FichierIntegre> fichiers_;
  std::vector<EmpreinteSource> scripts_;
  std::deque<std::vector<EmpreinteSource>> pages_sources_;
  std::vector<EmpreintesPage> pages_;
};

}  // namespace talmor::host
