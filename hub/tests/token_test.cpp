/*
 * Checks token generation, the shape check and storage by hash. Generated tokens carry the svt_
 * prefix, have token_length characters and pass looks_like_token. Near misses fail the shape
 * check, and tokens compare by SHA-256 hex digests through hashes_equal.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/token.h"

namespace sorvanta::hub {
namespace {

TEST(tokens, are_prefixed_random_and_well_formed) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto token = generate_token();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->substr(0, 4), "svt_");
    EXPECT_EQ(token->size(), token_length);
    EXPECT_TRUE(looks_like_token(*token)) << *token;
    seen.insert(*token);
  }
  // All 200 tokens must be distinct, so a repeat from the generator fails here.
  EXPECT_EQ(seen.size(), 200u);
}

TEST(tokens, shape_check_refuses_everything_else) {
  // The accepted shape is 36 characters: the 4-character prefix and 32 more.
  const std::string good = "svt_" + std::string(32, 'A');
  EXPECT_TRUE(looks_like_token(good));
  // Each rejected string differs from the good one in a single way: empty, prefix alone, wrong or
  // upper-case prefix, 31 or 33 characters, or a last character of '=' or a line feed.
  for (const std::string& bad :
       {std::string(""), std::string("svt_"), "svx_" + std::string(32, 'A'), "svt_" + std::string(31, 'A'),
        "svt_" + std::string(33, 'A'), "svt_" + std::string(31, 'A') + "=", "svt_" + std::string(31, 'A') + "\n",
        "SVT_" + std::string(32, 'A')}) {
    EXPECT_FALSE(looks_like_token(bad)) << bad;
  }
}

TEST(tokens, are_stored_as_their_sha256) {
  // SHA-256 of "abc", the standard test vector.
  EXPECT_EQ(token_hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const auto token = *generate_token();
  const auto hash = token_hash(token);
  EXPECT_EQ(hash.size(), 64u);
  // The stored digest must not contain the token's secret part after the prefix.
  EXPECT_EQ(hash.find(token.substr(4)), std::string::npos);
  EXPECT_TRUE(hashes_equal(hash, token_hash(token)));
  EXPECT_FALSE(hashes_equal(hash, token_hash(token + "x")));
  // Digests of different lengths must compare unequal, not just differ in content.
  EXPECT_FALSE(hashes_equal(hash, hash.substr(1)));
}

}  // namespace
}  // namespace sorvanta::hub
