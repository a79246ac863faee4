#pragma once
// Member tokens: "svt_" followed by 32 base64url characters (192 random bits). The hub keeps
// only their SHA-256; a token is shown once, when it is issued.
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta::hub {

inline constexpr std::string_view token_prefix = "svt_";
inline constexpr std::size_t token_random_bytes = 24;
inline constexpr std::size_t token_length = 4 + 32;

// A fresh token from OpenSSL's random generator; nothing when the generator fails.
std::optional<std::string> generate_token();

// True when `text` has the token's shape; checked before any lookup.
bool looks_like_token(std::string_view text);

// The stored form: lower-case hex SHA-256 of the token's bytes.
std::string token_hash(std::string_view token);

// Constant-time comparison of two stored hashes.
bool hashes_equal(std::string_view a, std::string_view b);

}  // namespace sorvanta::hub
