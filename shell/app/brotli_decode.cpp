/*
 * Decompresses a whole Brotli input in one call. The decoder streams into a std::string that
 * doubles in size each time the decoder runs out of room, and the string is cut to the written
 * length on success.
 */
#include "brotli_decode.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace sorvanta {

std::optional<std::string> brotli_decompress(std::string_view compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  std::string out;
  // Starts at least at 64 bytes, so doubling never starts from zero. For example, a 10-byte input
  // starts with a 64-byte buffer.
  out.resize(std::max<std::size_t>(compressed.size(), 64));
  auto next_in = reinterpret_cast<const uint8_t*>(compressed.data());
  std::size_t available_in = compressed.size();
  std::size_t written = 0;
  for (;;) {
    // Out pointer and space are recomputed from `written` each pass, because resize may move the
    // string's storage.
    std::size_t available_out = out.size() - written;
    auto next_out = reinterpret_cast<uint8_t*>(out.data()) + written;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    written = out.size() - available_out;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // The stream ended but input remains, so the data has trailing bytes; it is rejected, not
      // truncated silently.
      if (available_in != 0) return std::nullopt;
      out.resize(written);
      return out;
    }
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      out.resize(out.size() * 2);
      continue;
    }
    return std::nullopt;  // corrupt, or the input ended before the stream did
  }
}

}  // namespace sorvanta
