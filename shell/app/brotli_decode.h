#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta {

// Decompresses one whole Brotli stream; nothing when the data is corrupt, cut short or followed
// by extra bytes.
std::optional<std::string> brotli_decompress(std::string_view compressed);

}  // namespace sorvanta
