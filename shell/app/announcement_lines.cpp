/*
 * Turns chunked server output into bounded lines and filters each line into an address.
 * announced_address layers a character check over parse_announcement, so a URL must pass both.
 */
#include "announcement_lines.h"

#include <cstring>

#include "announcement.h"

namespace sorvanta {

std::vector<std::string> announcement_lines::feed(std::string_view chunk) {
  std::vector<std::string> lines;
  // Each pass takes the text up to the next line feed; a chunk without one only adds to m_pending.
  while (!chunk.empty()) {
    const std::size_t end = chunk.find('\n');
    const std::string_view part = chunk.substr(0, end);
    if (!m_discarding) {
      // The limit counts what is already pending, so a line spread over many chunks is caught once
      // it passes 64 KiB. From then on its pieces are ignored until its line feed.
      if (m_pending.size() + part.size() > max_line_bytes) {
        m_pending.clear();
        m_discarding = true;
      } else {
        m_pending.append(part);
      }
    }
    // An unfinished line stays pending for the next feed call.
    if (end == std::string_view::npos) break;
    // An over-long line yields nothing, not even an empty string, and the flag is cleared so the
    // next line starts fresh.
    if (!m_discarding) lines.push_back(std::move(m_pending));
    m_pending.clear();
    m_discarding = false;
    chunk.remove_prefix(end + 1);
  }
  return lines;
}

// Allows only ASCII letters, digits, the listed URL punctuation and complete percent-escapes.
bool is_well_formed_url(std::string_view url) {
  if (!has_url_scheme(url)) return false;
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
  static constexpr const char* allowed = "-._~:/?#[]@!$&'()*+,;=";
  for (std::size_t i = 0; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == '%') {
      // A '%' needs two hex digits after it: in ".../%4" the index check fails, and in "%zz" the
      // hex check fails.
      if (i + 2 >= url.size() || !hex(url[i + 1]) || !hex(url[i + 2])) return false;
      i += 2;
      continue;
    }
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // The c == 0 test is needed because strchr finds the string's own terminator. Bytes of 0x80
    // and above are refused here, although parse_announcement accepts them.
    if (!alnum && (c == 0 || std::strchr(allowed, c) == nullptr)) return false;
  }
  return true;
}

std::optional<std::string> announced_address(std::string_view line) {
  auto url = parse_announcement(line);
  if (!url || !is_well_formed_url(*url)) return std::nullopt;
  return url;
}

}  // namespace sorvanta
