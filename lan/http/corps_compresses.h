// The snapshot answer's compressed bodies, each made once: the body differs
// by reader (its head carries the reader's account), so each is kept under
// its head and encoding until the revision moves on. Owned by
// DonneesWifi and used under its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lan/http/compression.h"

namespace talmor::lan {

class CorpsCompresses {
 public:
  // The pieces joined and compressed with `encodage`, made the first time
  // `tete` (what tells one revision's bodies apart) asks at `revision`; an
  // earlier revision's bodies are dropped.
  std::shared_ptr<const std::string> obtenir(std::uint64_t revision, const std::string& tete,
                                             Encodage encodage,
                                             const std::vector<std::string_view>& pieces);

  std::size_t nombre() const { return corps_.size(); }

 private:
  std::uint64_t revision_ = 0;
  std::map<std::pair<std::string, Encodage>, std::shared_ptr<const std::string>> corps_;
};

}  // namespace talmor::lan
