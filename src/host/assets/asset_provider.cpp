/*
 * Decompresses embedded brotli bodies. EmbeddedAssetProvider::get finds the exact path in the
 * compiled table and runs brotli_decompress on it at each call, which feeds the decoder input and
 * drains its output in 4096-byte pieces.
 */
#include "host/assets/asset_provider.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tavlora::host {

std::optional<std::string> brotli_decompress(std::span<const std::uint8_t> compressed) {
  constexpr std::size_t window = 4096;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::string out;
  // This is a first guess; out grows past it as chunks are appended.
  out.reserve(compressed.size());
  std::array<std::uint8_t, window> chunk;
  std::size_t consumed = 0;  // compressed bytes handed to the decoder so far
  const std::uint8_t* next_in = compressed.data();
  std::size_t in_left = 0;

  for (;;) {
    // A new slice is handed over only once the decoder has taken all of the last one, since the
    // decoder advances next_in and in_left itself.
    if (in_left == 0 && consumed < compressed.size()) {
      next_in = compressed.data() + consumed;
      in_left = std::min(window, compressed.size() - consumed);
      consumed += in_left;
    }
    std::uint8_t* next_out = chunk.data();
    std::size_t out_left = chunk.size();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &in_left, &next_in, &out_left, &next_out, nullptr);
    // Whatever the result, the bytes written by this call are kept before the result is examined.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - out_left);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream: not a body this table made.
        if (in_left != 0 || consumed != compressed.size()) return std::nullopt;
        return out;
      // The chunk was full, so the loop drains more into a fresh one.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == compressed.size()) return std::nullopt;  // cut short
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::optional<std::string> EmbeddedAssetProvider::get(std::string_view path) const {
  const EmbeddedFile* file = assets_.files.find(path);
  if (!file) return std::nullopt;
  return brotli_decompress(file->body);
}

}  // namespace tavlora::host
