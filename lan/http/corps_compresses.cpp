#include "lan/http/corps_compresses.h"

namespace talmor::lan {
namespace {

// Readers of one revision are the team's accounts, a handful; past this many
// the bodies of readers gone quiet are not worth their memory.
constexpr std::size_t corps_retenus = 16;

}  // namespace

std::shared_ptr<const std::string> CorpsCompresses::obtenir(
    std::uint64_t revision, const std::string& tete, Encodage encodage,
    const std::vector<std::string_view>& pieces) {
  if (revision != revision_ || corps_.size() >= corps_retenus) corps_.clear();
  revision_ = revision;
  auto& corps = corps_[{tete, encodage}];
  if (corps) return corps;
  std::size_t taille = 0;
  for (const std::string_view piece : pieces) taille += piece.size();
  std::string texte;
  texte.reserve(taille);
  for (const std::string_view piece : pieces) texte.append(piece);
  corps = std::make_shared<const std::string>(compresser(texte, encodage));
  return corps;
}

}  // namespace talmor::lan
