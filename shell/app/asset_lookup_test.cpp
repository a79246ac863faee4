/*
 * Tests how scheme requests turn into files and media types against a small in-memory web build.
 * answer_request gets each URI and the table; it serves the file if found, otherwise the page.
 * request_path is checked separately for how it cuts, trims and decodes a URI. Expected bodies are
 * pointers to the file-scope strings below, so each case compares against the exact bytes stored
 * in the table.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>
#include <string_view>

#include "scheme_request.h"
#include "test_asset_table.h"

namespace sorvanta {
namespace {

const std::string page =
    "<!doctype html><html><head><title>S</title></head><body><div id=\"root\"></div></body></html>";
const std::string script = "export const answer = 42;\n";
const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
// No extension table lists "ico", and the leading bytes match the icon signature in
// media_type.cpp, so sniffing decides its type before the fallback table is reached.
const std::string ico = std::string("\x00\x00\x01\x00\x01\x00\x10\x10", 8) + std::string(32, '\x01');
// "woff2" is in neither extension table, so the type expected for the font comes only from the
// "wOF2" signature at offset 0.
const std::string woff2 = std::string("wOF2\x00\x01\x00\x00", 8) + std::string(40, '\x02');
// No extension table lists "ttf" either; the leading bytes match the sfnt signature, which gives
// the truetype case its expected type.
const std::string ttf = std::string("\x00\x01\x00\x00\x00\x10\x01\x00", 8) + std::string(40, '\x03');
const std::string about = "<html><body>about</body></html>";
const std::string guide = "<!DOCTYPE html><p>guide</p>";

// A function-local static builds the table once, on first use, and every case shares it. The
// second argument names "/broken.js", which the last request case expects to be treated as
// missing.
const testing::test_asset_table& web_build() {
  static const testing::test_asset_table table(
      {
          {"/index.html", page},
          {"/assets/index-3f2a1b.js", script},
          {"/favicon.svg", svg},
          {"/favicon.ico", ico},
          {"/assets/KaTeX_Main-Regular-a1b2.woff2", woff2},
          {"/assets/KaTeX_Main-Regular-a1b2.ttf", ttf},
          {"/about.html", about},
          {"/guide/index.html", guide},
          {"/broken.js", script},
          {"/café.txt", "accent"},
      },
      {"/broken.js"});
  return table;
}

// One request and what it should yield: `body` points at the stored string the answer must equal,
// and `media_type` is the exact type string expected.
struct request_case {
  const char* name;
  const char* uri;
  const std::string* body;
  const char* media_type;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const request_case& c, std::ostream* out) { *out << c.name; }

class answer_request_test : public ::testing::TestWithParam<request_case> {};

// Every case here expects some answer, because the table has "/index.html"; only the body and type
// vary.
TEST_P(answer_request_test, serves_the_file_or_falls_back_to_the_page) {
  const auto& c = GetParam();
  const auto answer = answer_request(c.uri, web_build().table());
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->body, *c.body);
  EXPECT_EQ(answer->media_type, c.media_type);
}

// The table stores "/café.txt" from a literal, but request_case needs a pointer to a std::string,
// so the expected body gets its own named copy.
const std::string accent = "accent";

// Misses fall back to the page, but the type still follows the requested extension:
// "/assets/gone.js" gives the page typed "text/javascript", while "/api/today" has no dot and gets
// "text/html". Query and fragment are ignored, and percent escapes are decoded before lookup.
// "/about" and "/guide/" find "/about.html" and "/guide/index.html" before any fallback. Test
// names come from the case names.
INSTANTIATE_TEST_SUITE_P(
    requests, answer_request_test,
    ::testing::Values(
        request_case{"root", "sorvanta://localhost", &page, "text/html"},
        request_case{"root_slash", "sorvanta://localhost/", &page, "text/html"},
        request_case{"index_html", "sorvanta://localhost/index.html", &page, "text/html"},
        request_case{"script", "sorvanta://localhost/assets/index-3f2a1b.js", &script, "text/javascript"},
        request_case{"script_with_query", "sorvanta://localhost/assets/index-3f2a1b.js?v=2", &script,
                     "text/javascript"},
        request_case{"script_with_fragment", "sorvanta://localhost/assets/index-3f2a1b.js#x", &script,
                     "text/javascript"},
        request_case{"missing_path_gives_page", "sorvanta://localhost/missing", &page, "text/html"},
        request_case{"api_call_gives_page_as_html", "sorvanta://localhost/api/today?x=1", &page, "text/html"},
        request_case{"missing_script_gives_page_typed_by_extension", "sorvanta://localhost/assets/gone.js", &page,
                     "text/javascript"},
        request_case{"percent_encoded_dot", "sorvanta://localhost/favicon%2Esvg", &svg, "image/svg+xml"},
        request_case{"percent_encoded_utf8", "sorvanta://localhost/caf%C3%A9.txt", &accent, "text/plain"},
        request_case{"woff2_font", "sorvanta://localhost/assets/KaTeX_Main-Regular-a1b2.woff2", &woff2,
                     "application/font-woff"},
        request_case{"truetype_font", "sorvanta://localhost/assets/KaTeX_Main-Regular-a1b2.ttf", &ttf,
                     "application/font-sfnt"},
        request_case{"favicon_ico", "sorvanta://localhost/favicon.ico", &ico, "image/vnd.microsoft.icon"},
        request_case{"html_suffix_fallback", "sorvanta://localhost/about", &about, "text/html"},
        request_case{"folder_index_fallback", "sorvanta://localhost/guide/", &guide, "text/html"},
        request_case{"corrupt_entry_counts_as_missing", "sorvanta://localhost/broken.js", &page, "text/javascript"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without "/index.html" a miss has nothing to fall back on, so there is no answer, but a file that
// exists is still served.
TEST(answer_request, without_a_page_there_is_no_answer) {
  const testing::test_asset_table table(testing::asset_files{{"/favicon.svg", svg}});
  EXPECT_FALSE(answer_request("sorvanta://localhost/missing", table.table()).has_value());
  EXPECT_TRUE(answer_request("sorvanta://localhost/favicon.svg", table.table()).has_value());
}

std::string readable_name(std::size_t index, std::string_view text) {
  std::string name = "n" + std::to_string(index) + "_";
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

struct path_case {
  const char* uri;
  const char* path;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const path_case& c, std::ostream* out) { *out << c.uri; }

class request_path_test : public ::testing::TestWithParam<path_case> {};

// Expected paths: an empty path or a bare "/" gives "index.html". A trailing slash is trimmed only
// once, so "a//" gives "a/". Query and fragment are cut before decoding, so "%3F" survives as a
// literal '?'. "%2F" decodes to '/', and "%FF" does not pass through as a raw byte.
TEST_P(request_path_test, cuts_trims_and_decodes) { EXPECT_EQ(request_path(GetParam().uri), GetParam().path); }

INSTANTIATE_TEST_SUITE_P(
    paths, request_path_test,
    ::testing::Values(path_case{"sorvanta://localhost", "index.html"}, path_case{"sorvanta://localhost/", "index.html"},
                      path_case{"sorvanta://localhost/?q=1", "index.html"},
                      path_case{"sorvanta://localhost/a/b/", "a/b"}, path_case{"sorvanta://localhost/a//", "a/"},
                      path_case{"sorvanta://localhost/a%3Fb?c", "a?b"}, path_case{"sorvanta://localhost/a#b?c", "a"},
                      path_case{"sorvanta://localhost/%2F", "/"},
                      path_case{"sorvanta://localhost/%FF.js", "\xEF\xBF\xBD.js"},
                      path_case{"sorvanta:/plain", "plain"}),
    [](const auto& info) { return readable_name(info.index, info.param.uri); });

}  // namespace
}  // namespace sorvanta
