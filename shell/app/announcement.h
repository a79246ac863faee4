#pragma once
// The server announces its address with one standard-output line holding a JSON object whose
// string member `url` is an absolute URL.
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta {

// The announced URL, or nothing when the line is not a valid announcement.
std::optional<std::string> parse_announcement(std::string_view line);

// True when `url` starts with a scheme ("name:"), the mark of an absolute URL.
bool has_url_scheme(std::string_view url);

}  // namespace sorvanta
