/*
 * Checks that the splitter joins chunks, splits only at line feeds and drops over-long lines, and
 * that announced_address follows only well-formed URLs.
 */
#include "announcement_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvanta {
namespace {

using lines = std::vector<std::string>;

TEST(announcement_lines, joins_chunks_and_splits_at_line_feeds_only) {
  announcement_lines splitter;
  // No line feed yet, so nothing is released.
  EXPECT_EQ(splitter.feed("{\"url\":"), lines{});
  // The carriage return stays in the line, and "log" stays pending.
  EXPECT_EQ(splitter.feed("\"http://127.0.0.1:1/\"}\r\nlog"), lines{"{\"url\":\"http://127.0.0.1:1/\"}\r"});
  // " line" joins the pending "log"; the two adjacent line feeds also give an empty line.
  EXPECT_EQ(splitter.feed(" line\n\nlast"), (lines{"log line", ""}));
  EXPECT_EQ(splitter.feed("\n"), lines{"last"});
}

TEST(announcement_lines, drops_an_over_long_line_whole_and_goes_on) {
  announcement_lines splitter;
  // One byte over the limit with no line feed starts discarding.
  const std::string huge(announcement_lines::max_line_bytes + 1, 'x');
  EXPECT_EQ(splitter.feed(huge), lines{});
  // The rest of the long line up to its line feed is dropped too, and "next" comes through intact.
  EXPECT_EQ(splitter.feed("still the long line\nnext\n"), lines{"next"});
}

TEST(announcement_lines, announced_address_takes_only_well_formed_urls) {
  struct row {
    const char* line;
    const char* address;  // nullptr: nothing to follow
  };
  const row rows[] = {
      {R"({"url":"http://127.0.0.1:4312/"})", "http://127.0.0.1:4312/"},
      {R"({"url":"http://127.0.0.1:4312/a%20b?x=1#top"})", "http://127.0.0.1:4312/a%20b?x=1#top"},
      {R"({"url":"http://127.0.0.1:4312/a b"})", nullptr},
      {R"({"url":"http://127.0.0.1:4312/%zz"})", nullptr},
      {R"({"url":"http://127.0.0.1:4312/%4"})", nullptr},
      {R"({"url":"http://127.0.0.1:4312/\u0001"})", nullptr},
      {R"({"url":"http://127.0.0.1:4312/é"})", nullptr},
      {R"({"url":"127.0.0.1:4312"})", nullptr},  // "127.0.0.1" is no scheme
      {R"({"url":"/relative"})", nullptr},
      {"server: listening", nullptr},
  };
  for (const auto& r : rows) {
    const auto address = announced_address(r.line);
    if (r.address == nullptr)
      EXPECT_FALSE(address) << r.line;
    else
      EXPECT_EQ(address.value_or(""), r.address) << r.line;
  }
}

}  // namespace
}  // namespace sorvanta
