/*
 * Reads and types the embedded front-end files. lire_ressource_integree binary-searches the
 * key-sorted file list for an exact key and decodes the entry with decompresser, which treats a
 * malformed, truncated or over-long brotli stream as absent. cle_ressource turns request paths
 * into that key form. type_mime_ressource types a file from the requested name's extension,
 * falling back to content sniffing in type_par_signature and then to further extension rules.
 */
#include "host/ressources/ressources.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "commun/texte.h"

namespace talmor::host {

namespace {

std::optional<std::string> decompresser(std::string_view flux) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> etat(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!etat) return std::nullopt;
  std::string sortie;
  // Starts at the compressed size and grows as the stream unfolds.
  sortie.resize(std::max<std::size_t>(flux.size(), 64));
  std::size_t disponible_entree = flux.size();
  const auto* entree = reinterpret_cast<const std::uint8_t*>(flux.data());
  std::size_t ecrits = 0;
  while (true) {
    // Room and write position are recomputed each turn from ecrits because the resize below may
    // move the buffer.
    std::size_t disponible_sortie = sortie.size() - ecrits;
    auto* suivant = reinterpret_cast<std::uint8_t*>(sortie.data()) + ecrits;
    const BrotliDecoderResult etape = BrotliDecoderDecompressStream(
        etat.get(), &disponible_entree, &entree, &disponible_sortie, &suivant, nullptr);
    ecrits = sortie.size() - disponible_sortie;
    if (etape == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the entry is not one stream.
      if (disponible_entree != 0) return std::nullopt;
      sortie.resize(ecrits);
      return sortie;
    }
    if (etape == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      // The buffer doubles: a 100-byte stream that decodes to 1000 bytes grows it to 200, 400,
      // 800, then 1600, and it is trimmed to 1000 on success.
      sortie.resize(sortie.size() * 2);
      continue;
    }
    // Since all input is given at once, NEEDS_MORE_INPUT here means the stream ended early.
    return std::nullopt;  // an error, or a stream cut short
  }
}

bool commence_par(std::string_view texte, std::string_view debut) {
  // substr clamps to the text's length, so a shorter text compares unequal instead of throwing.
  return texte.substr(0, debut.size()) == debut;
}

// The content signatures this program can meet among its own files; HTML is
// recognised by its opening tag after any byte-order mark and white space.
std::optional<std::string> type_par_signature(std::string_view octets) {
  using namespace std::string_view_literals;
  if (commence_par(octets, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
  if (commence_par(octets, "\x00\x00\x01\x00"sv)) return "image/vnd.microsoft.icon";
  if (commence_par(octets, "\xFF\xD8\xFF"sv)) return "image/jpeg";
  if (commence_par(octets, "GIF87a"sv) || commence_par(octets, "GIF89a"sv)) return "image/gif";
  if (commence_par(octets, "RIFF"sv) && octets.substr(8, 4) == "WEBP"sv) return "image/webp";
  if (commence_par(octets, "%PDF-"sv)) return "application/pdf";
  if (commence_par(octets, "wOFF"sv)) return "font/woff";
  if (commence_par(octets, "wOF2"sv)) return "font/woff2";
  std::string_view reste = octets;
  if (commence_par(reste, "\xEF\xBB\xBF"sv)) reste.remove_prefix(3);
  const auto debut = reste.find_first_not_of(" \t\r\n\f");
  if (debut == std::string_view::npos) return std::nullopt;
  // Only the first 16 lowercased characters count, which is enough for "<!doctype html" plus the
  // character after it.
  const std::string tete = commun::minuscules_ascii(reste.substr(debut, 16));
  for (std::string_view balise : {"<!doctype html"sv, "<html"sv, "<head"sv, "<body"sv}) {
    if (commence_par(tete, balise)) {
      // A tag that ends the inspected head counts as followed by a space, so "<html" alone is HTML
      // while "<htmlx>" is not.
      const char apres = tete.size() > balise.size() ? tete[balise.size()] : ' ';
      if (apres == ' ' || apres == '>' || apres == '\t' || apres == '\n' || apres == '\r') {
        return "text/html";
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> lire_ressource_integree(const RessourcesIntegrees& table,
                                                   std::string_view cle) {
  const auto trouve = std::lower_bound(
      table.fichiers.begin(), table.fichiers.end(), cle,
      [](const FichierIntegre& fichier, std::string_view k) { return fichier.cle < k; });
  // lower_bound needs fichiers sorted byte for byte; for an absent key it returns the next key,
  // which this exact comparison rejects.
  if (trouve == table.fichiers.end() || trouve->cle != cle) return std::nullopt;
  return decompresser(trouve->octets_brotli);
}

std::string cle_ressource(std::string_view chemin) {
  std::string cle;
  std::size_t debut = 0;
  while (debut <= chemin.size()) {
    const auto fin = std::min(chemin.find_first_of("/\\", debut), chemin.size());
    const std::string_view composant = chemin.substr(debut, fin - debut);
    // Splits at slash and backslash like decouper: "./icones//a.svg" gives ".", "icones", "" and
    // "a.svg", and keeps "/icones/a.svg".
    if (!composant.empty() && composant != ".") {
      cle += '/';
      cle += composant;
    }
    debut = fin + 1;
  }
  return cle.empty() ? "/" : cle;
}

std::string type_mime_ressource(std::string_view octets, std::string_view nom_demande) {
  // The extension is all the text after the last dot, lowercased: "style.CSS" gives "css".
  const auto point = nom_demande.rfind('.');
  const bool a_extension = point != std::string_view::npos;
  const std::string extension =
      a_extension ? commun::minuscules_ascii(nom_demande.substr(point + 1)) : "";
  if (extension == "css" || extension == "less" || extension == "sass" || extension == "styl") {
    return "text/css";
  }
  if (extension == "csv") return "text/csv";
  if (extension == "html") return "text/html";
  if (extension == "js" || extension == "mjs") return "text/javascript";
  if (extension == "json") return "application/json";
  if (extension == "jsonld") return "application/ld+json";
  if (extension == "svg") return "image/svg+xml";
  if (extension == "txt") return "text/plain";
  // Names not settled above go by content first, so "x.bin" holding HTML is text/html.
  if (auto type = type_par_signature(octets)) return *type;
  if (extension == "ico") return "image/vnd.microsoft.icon";
  if (extension == "mp4") return "video/mp4";
  if (extension == "rtf") return "application/rtf";
  if (!a_extension || extension == "bin") return "application/octet-stream";
  // Any other extension with unrecognised content ends here, so "image.webp" holding plain text is
  // text/html.
  return "text/html";
}

}  // namespace talmor::host
