/*
 * Tests the request parsers. Journal posts and invitations are read from JSON bodies and give
 * either the parsed value or a hub_error with status 400. utf8_length counts code points, or gives
 * nothing for broken UTF-8.
 */
#include <gtest/gtest.h>

#include "core/requests.h"

namespace sorvanta::hub {
namespace {

TEST(journal_posts, are_trimmed_to_one_line_with_shared_as_default_project) {
  struct row {
    const char* body;
    const char* text;
    const char* project;
  };
  // Text is trimmed and each line break, \n or \r\n, becomes one space. A missing or null project
  // defaults to shared. Non-ASCII text passes as it is.
  for (const row& r : {row{R"({"text":"  ship it  ","project":"shared"})", "ship it", "shared"},
                       row{R"({"text":"a\nb\r\nc"})", "a b c", "shared"},
                       row{R"({"text":"决定采用 WAL","project":"db-team_2"})", "决定采用 WAL", "db-team_2"},
                       row{R"({"text":"x","project":null})", "x", "shared"}}) {
    const auto parsed = parse_journal_post(r.body);
    ASSERT_TRUE(std::holds_alternative<journal_post>(parsed)) << r.body;
    EXPECT_EQ(std::get<journal_post>(parsed).text, r.text);
    EXPECT_EQ(std::get<journal_post>(parsed).project, r.project);
  }
}

TEST(journal_posts, bad_input_is_refused_with_400) {
  // max_post_chars is an inclusive limit: exactly that many characters pass, and one more is
  // refused in the list below.
  const std::string longest(max_post_chars, 'x');
  EXPECT_TRUE(std::holds_alternative<journal_post>(parse_journal_post(R"({"text":")" + longest + R"("})")));
  // Refused: broken JSON, a non-object, missing, blank or non-string text, a project such as ../x,
  // one with a space or a number, a control character, and over-length text.
  for (const std::string& body :
       {std::string("{"), std::string("[]"), std::string("\"text\""), std::string("{}"),
        std::string(R"({"text":"   "})"), std::string(R"({"text":42})"),
        std::string(R"({"text":"ok","project":"../x"})"), std::string(R"({"text":"ok","project":"has space"})"),
        std::string(R"({"text":"ok","project":7})"), std::string(R"({"text":"bell\u0007"})"),
        R"({"text":")" + longest + R"(y"})"}) {
    const auto parsed = parse_journal_post(body);
    ASSERT_TRUE(std::holds_alternative<hub_error>(parsed)) << body;
    EXPECT_EQ(std::get<hub_error>(parsed).status, 400) << body;
  }
}

TEST(invitations, keep_the_fields_as_typed_after_trimming) {
  // The name loses its surrounding spaces; the email and role are kept exactly as sent.
  const auto parsed = parse_invitation(R"({"name":" Ada Lovelace ","email":"ada@example.com","role":"admin"})");
  ASSERT_TRUE(std::holds_alternative<invitation>(parsed));
  const auto& inv = std::get<invitation>(parsed);
  EXPECT_EQ(inv.name, "Ada Lovelace");
  EXPECT_EQ(inv.email, "ada@example.com");
  EXPECT_EQ(inv.role, "admin");
}

TEST(invitations, bad_input_is_refused_with_400) {
  // Refused: non-JSON, each of the three fields missing in turn, emails without an @, with a space
  // or with two @, a name with angle brackets, and a non-string role.
  for (const char* body :
       {"not json", R"({"email":"a@b.c","role":"member"})", R"({"name":"A","role":"member"})",
        R"({"name":"A","email":"a@b.c"})", R"({"name":"A","email":"not-an-address","role":"member"})",
        R"({"name":"A","email":"a b@c.d","role":"member"})", R"({"name":"A","email":"a@b@c","role":"member"})",
        R"({"name":"<A>","email":"a@b.c","role":"member"})", R"({"name":"A","email":"a@b.c","role":5})"}) {
    const auto parsed = parse_invitation(body);
    ASSERT_TRUE(std::holds_alternative<hub_error>(parsed)) << body;
    EXPECT_EQ(std::get<hub_error>(parsed).status, 400) << body;
  }
}

TEST(text_checks, count_code_points_and_refuse_broken_utf8) {
  EXPECT_EQ(utf8_length("abc"), 3u);
  // Each of these characters is several bytes long but counts as one code point.
  EXPECT_EQ(utf8_length("团队"), 2u);
  EXPECT_EQ(utf8_length("🐞"), 1u);
  // A lone 0xff byte and a three-byte sequence cut after two bytes both give nothing rather than a
  // count.
  EXPECT_FALSE(utf8_length("\xff"));
  EXPECT_FALSE(utf8_length("\xe5\x9b"));
}

}  // namespace
}  // namespace sorvanta::hub
