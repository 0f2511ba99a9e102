/*
 * Picks a content coding from an Accept-Encoding value and compresses a whole body in one call.
 * encodage_accepte asks accepte about "*" once, then about "br" and then "gzip", so brotli wins
 * whenever both are allowed. nom_encodage gives the matching header token, and compresser hands
 * the text to the one-shot brotli or gzip helper. Each helper sizes its output to the library's
 * worst-case bound, compresses in a single call and shrinks the result to the bytes written.
 */
#include "lan/http/compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "commun/texte.h"

namespace talmor::lan {
namespace {

// Fast levels: a body is compressed under the state lock, once per revision,
// and these keep most of the gain for a fraction of the time of the highest.
constexpr int qualite_brotli = 5;
constexpr int niveau_gzip = 6;

// The weight a coding is given in the value ("q=0" refuses it); nothing when
// the value does not name it.
std::optional<bool> accepte(std::string_view valeur, std::string_view coding) {
  std::optional<bool> trouve;
  while (!valeur.empty()) {
    const auto virgule = valeur.find(',');
    std::string_view element = valeur.substr(0, virgule);
    valeur = virgule == std::string_view::npos ? std::string_view{} : valeur.substr(virgule + 1);
    const auto point_virgule = element.find(';');
    const std::string nom =
        commun::minuscules_ascii(commun::rogner_blancs(element.substr(0, point_virgule)));
    // The element's name is trimmed and lowercased before this exact comparison, so `coding` must
    // be passed lowercase; "x-gzipped" never matches "gzip".
    if (nom != coding) continue;
    bool poids_nul = false;
    if (point_virgule != std::string_view::npos) {
      std::string parametre(commun::rogner_blancs(element.substr(point_virgule + 1)));
      // Only spaces are removed, so "q = 0" is read like "q=0".
      parametre.erase(std::remove(parametre.begin(), parametre.end(), ' '), parametre.end());
      if (parametre.starts_with("q=") || parametre.starts_with("Q=")) {
        const std::string poids = parametre.substr(2);
        // A weight counts as zero when it is not empty and holds nothing but '0' and '.': "0",
        // "0.", "0.000" refuse, while "0.1" accepts. An empty weight after "q=", or a parameter
        // other than q, leaves the coding accepted.
        poids_nul = poids.find_first_not_of("0.") == std::string::npos && !poids.empty();
      }
    }
    trouve = !poids_nul;
  }
  return trouve;
}

std::string brotli(std::string_view texte) {
  // The buffer starts at the encoder's maximum compressed size, so one call always has room;
  // `taille` goes in as that capacity and comes back as the bytes written.
  std::string sortie(BrotliEncoderMaxCompressedSize(texte.size()), '\0');
  std::size_t taille = sortie.size();
  if (!BrotliEncoderCompress(qualite_brotli, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, texte.size(),
                             reinterpret_cast<const std::uint8_t*>(texte.data()), &taille,
                             reinterpret_cast<std::uint8_t*>(sortie.data()))) {
    throw std::runtime_error("compression brotli impossible");
  }
  // Shrinks from the worst-case bound to the real compressed length.
  sortie.resize(taille);
  return sortie;
}

std::string gzip(std::string_view texte) {
  // Value-initialising the stream leaves its allocator fields null, which zlib takes to mean its
  // default allocators.
  z_stream flux{};
  // 15 bits of window, plus 16: a gzip header and trailer around the deflate data.
  if (deflateInit2(&flux, niveau_gzip, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("compression gzip impossible");
  }
  // deflateBound is an upper bound for these settings, so the single Z_FINISH call below can
  // finish the whole stream and return Z_STREAM_END.
  std::string sortie(deflateBound(&flux, static_cast<uLong>(texte.size())), '\0');
  flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texte.data()));
  flux.avail_in = static_cast<uInt>(texte.size());
  flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
  flux.avail_out = static_cast<uInt>(sortie.size());
  const int issue = deflate(&flux, Z_FINISH);
  // The result is resized and the stream ended before the status is checked, so the stream's
  // memory is freed on failure as well.
  sortie.resize(flux.total_out);
  deflateEnd(&flux);
  if (issue != Z_STREAM_END) throw std::runtime_error("compression gzip impossible");
  return sortie;
}

}  // namespace

Encodage encodage_accepte(std::string_view encodages_acceptes) {
  // "*" is looked up once. For each coding, an explicit mention wins, then the "*" weight, and
  // with neither the coding is refused. Example: "gzip;q=0, *" gives br no mention, so "*" accepts
  // it and brotli is returned.
  const std::optional<bool> tout = accepte(encodages_acceptes, "*");
  for (const auto& [coding, encodage] :
       {std::pair{"br", Encodage::brotli}, std::pair{"gzip", Encodage::gzip}}) {
    if (accepte(encodages_acceptes, coding).value_or(tout.value_or(false))) return encodage;
  }
  return Encodage::aucun;
}

std::string_view nom_encodage(Encodage encodage) {
  switch (encodage) {
    case Encodage::brotli:
      return "br";
    case Encodage::gzip:
      return "gzip";
    case Encodage::aucun:
      break;
  }
  // `aucun` yields an empty view, which makes entete_reponse leave out the Content-Encoding line.
  return {};
}

std::string compresser(std::string_view texte, Encodage encodage) {
  switch (encodage) {
    case Encodage::brotli:
      return brotli(texte);
    case Encodage::gzip:
      return gzip(texte);
    case Encodage::aucun:
      break;
  }
  // With no coding, the text is returned as an uncompressed copy.
  return std::string(texte);
}

}  // namespace talmor::lan
