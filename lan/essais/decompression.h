// Test support: a compressed answer's body read back as a browser would.
#pragma once

#include <brotli/decode.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "lan/http/compression.h"

namespace talmor::lan::essai {

// The text, or "<illisible>" when the bytes are not a whole stream of that coding.
inline std::string decompresser(std::string_view octets, Encodage encodage) {
  std::string texte;
  if (encodage == Encodage::brotli) {
    // The decoder gets no output buffer (sortie 0, null pointer), so it keeps its output
    // internally. Each pass drains that output with BrotliDecoderTakeOutput, and the loop goes on
    // while the decoder asks for more output room.
    BrotliDecoderState* etat = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    std::size_t entree = octets.size();
    const auto* suivant = reinterpret_cast<const std::uint8_t*>(octets.data());
    BrotliDecoderResult issue = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (issue == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      std::size_t sortie = 0;
      issue = BrotliDecoderDecompressStream(etat, &entree, &suivant, &sortie, nullptr, nullptr);
      std::size_t taille = 0;
      const std::uint8_t* morceau = BrotliDecoderTakeOutput(etat, &taille);
      texte.append(reinterpret_cast<const char*>(morceau), taille);
    }
    BrotliDecoderDestroyInstance(etat);
    // NEEDS_MORE_INPUT, when the bytes end before the stream does, and ERROR both end the loop and
    // give "<illisible>".
    return issue == BROTLI_DECODER_RESULT_SUCCESS ? texte : "<illisible>";
  }
  if (encodage == Encodage::gzip) {
    z_stream flux{};
    // 15 window bits plus 16 makes zlib expect a gzip header and trailer.
    inflateInit2(&flux, 15 + 16);
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.data()));
    flux.avail_in = static_cast<uInt>(octets.size());
    int issue = Z_OK;
    char tampon[65536];
    // Each pass fills up to 64 KiB. inflate returns Z_OK while it has more to write and
    // Z_STREAM_END once the trailer is checked; anything else, such as Z_BUF_ERROR on truncated
    // input, ends as "<illisible>".
    while (issue == Z_OK) {
      flux.next_out = reinterpret_cast<Bytef*>(tampon);
      flux.avail_out = sizeof tampon;
      issue = inflate(&flux, Z_NO_FLUSH);
      texte.append(tampon, sizeof tampon - flux.avail_out);
    }
    inflateEnd(&flux);
    return issue == Z_STREAM_END ? texte : "<illisible>";
  }
  // Any other coding returns the bytes unchanged.
  return std::string(octets);
}

}  // namespace talmor::lan::essai
