/*
 * Recognises the server's address announcement. A line must be valid UTF-8, parse in full as one
 * JSON object, and hold a string member url that begins with a URL scheme.
 */
#include "announcement.h"

#include <nlohmann/json.hpp>

#include "utf8.h"

namespace sorvanta {

bool has_url_scheme(std::string_view url) {
  const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (url.empty() || !alpha(url[0])) return false;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return true;
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

std::optional<std::string> parse_announcement(std::string_view line) {
  // Checked before parsing, so bad bytes anywhere in the line, even after the object, refuse it.
  if (!is_valid_utf8(line)) return std::nullopt;
  // Non-throwing parse of the whole line: trailing text after the value is a parse error.
  const auto value = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  // A value that is not an object, such as an array or bare string, is refused even when it holds
  // a URL.
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  const auto url = value.find("url");
  if (url == value.end() || !url->is_string()) return std::nullopt;
  std::string text = url->get<std::string>();
  if (!has_url_scheme(text)) return std::nullopt;
  return text;
}

}  // namespace sorvanta
