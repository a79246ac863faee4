/*
 * Checks parse_announcement against a table of lines and has_url_scheme against sample strings.
 * The table covers what the JSON layer allows and refuses: surrounding whitespace, extra members,
 * the wrong types, objects split over lines, trailing text, invalid UTF-8 and relative URLs.
 */
#include "announcement.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

namespace sorvanta {
namespace {

struct line_case {
  const char* name;
  std::string line;
  // Empty means the line must be refused.
  std::optional<std::string> url;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const line_case& c, std::ostream* out) { *out << c.name; }

class announcement_test : public testing::TestWithParam<line_case> {};

TEST_P(announcement_test, accepts_only_one_object_with_an_absolute_string_url) {
  EXPECT_EQ(parse_announcement(GetParam().line), GetParam().url);
}

const std::string loopback = "http://127.0.0.1:43123/";

// A trailing "\n" or "\r\n" and surrounding spaces or tabs pass as JSON whitespace. A lone "\r"
// needs no line feed.
INSTANTIATE_TEST_SUITE_P(
    lines, announcement_test,
    testing::Values(line_case{"loopback_with_lf",
                              R"({"url":"http://127.0.0.1:43123/"})"
                              "\n",
                              loopback},
                    line_case{"loopback_with_crlf",
                              R"({"url":"http://127.0.0.1:43123/"})"
                              "\r\n",
                              loopback},
                    line_case{"surrounding_whitespace", "  \t{ \"url\" : \"http://127.0.0.1:43123/\" }  \r", loopback},
                    line_case{"extra_members_ignored",
                              R"({"pid":42,"url":"http://127.0.0.1:43123/","vault":{"path":"/v"}})", loopback},
                    line_case{"object_opening_line_alone", "{\n", std::nullopt},
                    line_case{"object_member_line_alone", R"(  "url": "http://127.0.0.1:43123/")", std::nullopt},
                    line_case{"object_closing_line_alone", "}", std::nullopt},
                    line_case{"url_as_number", R"({"url":43123})", std::nullopt},
                    line_case{"url_as_null", R"({"url":null})", std::nullopt},
                    line_case{"array_at_top_level", R"([{"url":"http://127.0.0.1:43123/"}])", std::nullopt},
                    line_case{"string_at_top_level", R"("http://127.0.0.1:43123/")", std::nullopt},
                    line_case{"relative_url_lone_slash", R"({"url":"/"})", std::nullopt},
                    line_case{"relative_url_host_only", R"({"url":"127.0.0.1:43123/"})", std::nullopt},
                    line_case{"no_url_member", R"({"address":"http://127.0.0.1:43123/"})", std::nullopt},
                    line_case{"invalid_utf8_in_string", "{\"url\":\"http://127.0.0.1:43123/\xff\"}", std::nullopt},
                    line_case{"invalid_utf8_outside_value", "{\"url\":\"http://127.0.0.1:43123/\"}\xc3", std::nullopt},
                    line_case{"text_after_object", R"({"url":"http://127.0.0.1:43123/"} listening)", std::nullopt},
                    line_case{"second_object_after_first",
                              R"({"url":"http://127.0.0.1:43123/"}{"url":"http://127.0.0.1:1/"})", std::nullopt},
                    line_case{"log_line", "server: listening on 127.0.0.1:43123", std::nullopt},
                    line_case{"empty_line", "", std::nullopt},
                    line_case{"non_ascii_url_kept", "{\"url\":\"http://127.0.0.1:43123/caf\xc3\xa9\"}",
                              "http://127.0.0.1:43123/caf\xc3\xa9"},
                    line_case{"other_scheme_followed", R"({"url":"https://example.test/app"})",
                              "https://example.test/app"}),
    [](const auto& info) { return std::string(info.param.name); });

// Any scheme counts, including one using '-', '+' and '.'. A leading digit or slash, a missing
// colon or an empty string do not.
TEST(has_url_scheme, needs_a_letter_then_scheme_characters_then_colon) {
  EXPECT_TRUE(has_url_scheme("http://x"));
  EXPECT_TRUE(has_url_scheme("view-source+x.y:z"));
  EXPECT_FALSE(has_url_scheme("1http://x"));
  EXPECT_FALSE(has_url_scheme("/http://x"));
  EXPECT_FALSE(has_url_scheme("http"));
  EXPECT_FALSE(has_url_scheme(""));
}

}  // namespace
}  // namespace sorvanta
