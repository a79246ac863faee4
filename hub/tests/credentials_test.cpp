/*
 * Checks how an Authorization header yields a token and how base64 decoding treats padding, each
 * as a table of inputs with the answers expected.
 */
#include <gtest/gtest.h>

#include "core/credentials.h"

namespace sorvanta::hub {
namespace {

TEST(credentials, token_comes_from_bearer_or_basic_password) {
  struct row {
    const char* header;
    std::optional<std::string> token;
  };
  for (const row& r : {
           // Scheme names match in any case and spaces around the token are dropped. Basic takes
           // everything after the first colon and needs it non-empty. Any other scheme, or a
           // missing token, gives nullopt.
           row{"Bearer svt_abc", "svt_abc"},
           row{"bearer   svt_abc  ", "svt_abc"},
           row{"Basic dXNlcjpzdnRfYWJj", "svt_abc"},  // user:svt_abc
           row{"basic eDpzdnRfYTpi", "svt_a:b"},      // x:svt_a:b, the password keeps its colon
           row{"Basic OnN2dF9hYmM=", "svt_abc"},      // empty user name
           row{"Basic dXNlcjo=", std::nullopt},       // empty password
           row{"Basic dXNlcg==", std::nullopt},       // no colon
           row{"Basic !!!!", std::nullopt},
           row{"Bearer", std::nullopt},
           row{"Bearer ", std::nullopt},
           row{"Token svt_abc", std::nullopt},
           row{"", std::nullopt},
       }) {
    EXPECT_EQ(token_from_authorization(r.header), r.token) << r.header;
  }
}

TEST(credentials, base64_decoding_follows_the_padding_rules) {
  EXPECT_EQ(decode_base64("YWJj"), "abc");
  EXPECT_EQ(decode_base64("YWI="), "ab");
  EXPECT_EQ(decode_base64("YQ=="), "a");
  EXPECT_EQ(decode_base64(""), "");
  // Each bad input breaks one rule: a length not a multiple of four, too much padding, data after
  // padding, padding mid-group, or a character outside the alphabet.
  for (const char* bad : {"YQ", "Y===", "YQ==YWJj", "YW=j", "YWJ*"}) EXPECT_FALSE(decode_base64(bad)) << bad;
}

}  // namespace
}  // namespace sorvanta::hub
