// The shared tables as the snapshot answer writes them, kept as text: each
// record is serialised once and again only after a write marks it, and the
// whole text is joined once per revision, so a collaborator's snapshot read
// costs a copy rather than a serialisation of every record.
//
// Whatever changes the shared tables says so here: a write marks its
// record, a removal its table, a new snapshot or a reload everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace talmor::lan {

class TablesSerialisees {
 public:
  // `tables` as compact JSON with its keys ascending, as of `revision`.
  std::shared_ptr<const std::string> texte(const nlohmann::json& tables, std::uint64_t revision);
  // The fingerprint of that text (`empreinte_texte`), taken once per revision.
  std::uint64_t empreinte(const nlohmann::json& tables, std::uint64_t revision);

  // A write replaced the record at `position` of `table`, or appended one
  // there, at the end.
  void fiche_ecrite(const std::string& table, std::size_t position);
  // Records of `table` were removed or moved: it is serialised whole again.
  void table_changee(const std::string& table);
  // The tables were replaced.
  void tout_changer();

 private:
  struct Table {
    bool entiere = true;  // every record to serialise again
    std::set<std::size_t> positions_ecrites;
    std::vector<std::string> fiches;  // one text per record, in order
    std::string valeur;               // the whole text when the table is not a list
  };

  void mettre_a_jour(const nlohmann::json& valeur, Table& table);

  std::map<std::string, Table> tables_;
  bool tout_change_ = true;
  std::optional<std::uint64_t> revision_;
  std::shared_ptr<const std::string> texte_;
  std::optional<std::uint64_t> empreinte_;  // of texte_
};

inline constexpr std::uint64_t kEmpreinteVide = 14695981039346656037ull;
// FNV-1a over 64 bits, going on from `depart`: cheap, and enough to tell two
// answers apart; never used where a guess would matter.
std::uint64_t empreinte_texte(std::string_view octets, std::uint64_t depart = kEmpreinteVide);

}  // namespace talmor::lan
