/*
 * Runs percent_decode on a table of inputs: plain text, escapes in either hex case, multibyte
 * UTF-8, malformed or truncated sequences that must become U+FFFD, and "%" signs that start no
 * escape and must stay literal. It also checks is_valid_utf8 directly on the rejected shapes.
 */
#include "percent_decode.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>

#include "utf8.h"

namespace sorvanta {
namespace {

// The input and the exact bytes expected after decoding; the two are compared as strings.
struct decode_case {
  const char* input;
  const char* output;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const decode_case& c, std::ostream* out) { *out << c.input; }

class percent_decode_test : public testing::TestWithParam<decode_case> {};

TEST_P(percent_decode_test, decodes_escapes_as_utf8_with_replacement) {
  EXPECT_EQ(percent_decode(GetParam().input), GetParam().output);
}

// "%ED%A0%80" decodes to the bytes of a surrogate and must yield three replacement characters, one
// per byte. "%C3x" keeps the "x" after a truncated sequence. "%%41" keeps the first "%" because
// "%4" followed by "1" is no escape from that position, then decodes "%41".
INSTANTIATE_TEST_SUITE_P(escapes, percent_decode_test,
                         testing::Values(decode_case{"plain", "plain"}, decode_case{"a%20b", "a b"},
                                         decode_case{"%2e%2E", ".."}, decode_case{"caf%C3%A9", "caf\xC3\xA9"},
                                         decode_case{"%E4%BA%BA", "\xE4\xBA\xBA"}, decode_case{"%FF", "\xEF\xBF\xBD"},
                                         decode_case{"%C3", "\xEF\xBF\xBD"}, decode_case{"%C3x", "\xEF\xBF\xBDx"},
                                         decode_case{"%E4%BA", "\xEF\xBF\xBD"},
                                         decode_case{"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
                                         decode_case{"%zz", "%zz"}, decode_case{"%4", "%4"}, decode_case{"%", "%"},
                                         decode_case{"100%", "100%"}, decode_case{"%%41", "%A"}),
                         [](const auto& info) {
                           // Test names are built from the input with every non-alphanumeric
                           // character replaced by "_". The index prefix keeps names unique and
                           // starting with a letter, since inputs such as "%" and "100%" would
                           // otherwise collapse or begin with a digit.
                           std::string name = "n" + std::to_string(info.index) + "_";
                           for (const char* c = info.param.input; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

TEST(utf8, validity) {
  EXPECT_TRUE(is_valid_utf8("ascii \xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(is_valid_utf8("\xE4\xBA"));          // cut short
}

}  // namespace
}  // namespace sorvanta
