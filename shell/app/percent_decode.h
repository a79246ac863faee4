#pragma once
#include <string>
#include <string_view>

namespace sorvanta {

// Decodes %XX escapes and reads the result as UTF-8; invalid sequences become U+FFFD and a
// "%" that starts no escape stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace sorvanta
