/*
 * Issues, recognises and hashes member tokens. generate_token encodes random bytes as base64url
 * after the prefix. looks_like_token checks length, prefix and alphabet only. token_hash gives the
 * lower-case hex SHA-256 that is stored, and hashes_equal compares two such hashes.
 */
#include "token.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>

namespace sorvanta::hub {
namespace {

constexpr char base64url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool is_base64url(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::optional<std::string> generate_token() {
  std::array<unsigned char, token_random_bytes> bytes{};
  // RAND_bytes returns 1 only on success. Any other result gives no token.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
  std::string out(token_prefix);
  // 24 bytes are 8 groups of 3, so the encoding needs no padding.
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Each 3 bytes make 24 bits, read as four 6-bit indices. 24 bytes give 32 characters, and with
    // the 4-character prefix that is token_length, 36.
    const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += base64url[(v >> 18) & 63];
    out += base64url[(v >> 12) & 63];
    out += base64url[(v >> 6) & 63];
    out += base64url[v & 63];
  }
  // Wipes the raw random bytes from the stack once they are encoded.
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return out;
}

bool looks_like_token(std::string_view text) {
  if (text.size() != token_length || text.substr(0, token_prefix.size()) != token_prefix) return false;
  for (char c : text.substr(token_prefix.size())) {
    if (!is_base64url(c)) return false;
  }
  return true;
}

std::string token_hash(std::string_view token) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest.data());
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (unsigned char b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

bool hashes_equal(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp's time does not depend on where the bytes differ. Stored hashes are always 64
  // hex characters, so the length test only rejects other input.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace sorvanta::hub
