/*
 * Pulls a member token out of an Authorization header value. A Bearer header gives the text after
 * the scheme directly; a Basic header is base64-decoded and gives what follows the first colon.
 * Scheme names match without regard to case and must be followed by a space. Any other header, an
 * empty token or a malformed Basic value gives nothing.
 */
#include "credentials.h"

namespace sorvanta::hub {
namespace {

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Requires at least one character after the word and a space right after it. Only `text` is
// lower-cased (ASCII letters), so `word` must be passed in lower case: "BeArEr x" matches
// "bearer".
bool starts_with_word(std::string_view text, std::string_view word) {
  if (text.size() <= word.size() || text[word.size()] != ' ') return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (a != word[i]) return false;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

// The length must be a multiple of four, and '=' is accepted only at positions 2 or 3 of the last
// group. Once padding starts, any later non-'=' is refused. Empty text decodes to an empty string.
// Example: "TWE=" gives 19, 22, 4 and a pad of 1, so only two bytes, "Ma", are kept.
std::optional<std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++pad;
      } else if (pad > 0 || (v[k] = base64_value(c)) < 0) {
        return std::nullopt;
      }
    }
    const unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += static_cast<char>((n >> 16) & 255);
    if (pad < 2) out += static_cast<char>((n >> 8) & 255);
    if (pad < 1) out += static_cast<char>(n & 255);
  }
  return out;
}

std::optional<std::string> token_from_authorization(std::string_view header) {
  header = trim(header);
  if (starts_with_word(header, "bearer")) {
    // Seven skips "bearer" plus the space that starts_with_word checked. Trimming again drops any
    // extra spaces before the token.
    const auto token = trim(header.substr(7));
    if (token.empty()) return std::nullopt;
    return std::string(token);
  }
  if (starts_with_word(header, "basic")) {
    const auto decoded = decode_base64(trim(header.substr(6)));
    if (!decoded) return std::nullopt;
    const auto colon = decoded->find(':');
    // Only the first colon splits, so the password may itself hold colons. "user:" gives nothing.
    if (colon == std::string::npos || colon + 1 == decoded->size()) return std::nullopt;
    return decoded->substr(colon + 1);
  }
  return std::nullopt;
}

}  // namespace sorvanta::hub
