#pragma once
// UTF-8 checks shared by the announcement reader and the scheme's path decoding.
#include <string>
#include <string_view>

namespace sorvanta {

bool is_valid_utf8(std::string_view bytes);

// Replaces every maximal invalid subsequence with U+FFFD, as browsers do.
std::string utf8_lossy(std::string_view bytes);

}  // namespace sorvanta
