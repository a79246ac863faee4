/*
 * Validates UTF-8 and repairs it lossily, and both walk the input one sequence at a time through
 * one helper. The helper checks the lead byte against strict ranges and narrows the bounds of the
 * second byte. This rejects overlong forms, surrogates and code points past U+10FFFF. The lossy
 * path puts one U+FFFD in place of each rejected prefix and resumes right after it.
 */
#include "utf8.h"

namespace sorvanta {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the valid sequence at `i`, or 0 with `consumed` set to the maximal invalid prefix.
std::size_t sequence_at(std::string_view s, std::size_t i, std::size_t& consumed) {
  const auto b = static_cast<unsigned char>(s[i]);
  consumed = 1;
  if (b < 0x80) return 1;
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    // After E0 the next byte must be A0..BF, so the overlong form E0 80 80 is rejected.
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    // For truncated input such as E2 82 at the end, consumed is 2, and one U+FFFD replaces both
    // bytes.
    if (i + k >= s.size()) return 0;
    const auto c = static_cast<unsigned char>(s[i + k]);
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (c < min || c > max) return 0;
    consumed = k + 1;
  }
  return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t consumed = 0;
    const std::size_t n = sequence_at(bytes, i, consumed);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t consumed = 0;
    const std::size_t n = sequence_at(bytes, i, consumed);
    if (n == 0) {
      out += replacement;
      // This skips the whole maximal invalid prefix, which is always at least one byte, so the
      // loop always advances.
      i += consumed;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace sorvanta
