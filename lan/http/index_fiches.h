// Where each record of the shared tables sits, by table and id, so that a
// write finds its record without reading the whole table under the state
// lock. A table's index is built at its first look-up after the table was
// replaced or lost records, and kept by the writes, which only replace a
// record in place or append one.
//
// Whatever changes the shared tables says so here, as it tells the
// serialised copy: an append its record, a removal its table, a new
// snapshot or a reload everything.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace talmor::lan {

class IndexFiches {
 public:
  // Position in `liste` (the list of `table`) of the first record whose
  // `id` is a text equal to `id`.
  std::optional<std::size_t> trouver(const std::string& table, const nlohmann::json& liste,
                                     const std::string& id);

  // A record with this id was appended to `table` at `position`.
  void fiche_ajoutee(const std::string& table, const std::string& id, std::size_t position);
  // Records of `table` were removed or moved.
  void table_changee(const std::string& table);
  // The tables were replaced.
  void tout_changer();

 private:
  struct Table {
    std::unordered_map<std::string, std::size_t> positions;
    std::size_t taille = 0;  // records of the list when last seen
  };

  Table& construire(const std::string& table, const nlohmann::json& liste);

  std::unordered_map<std::string, Table> tables_;
};

}  // namespace talmor::lan
