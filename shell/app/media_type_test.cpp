/*
 * Checks media_type_for against a table of path and content pairs, each run as its own named case.
 * The cases cover extensions matched regardless of letter case, an extension that outranks
 * contradicting content, types found from content when the path gives none, extensions used when
 * the content says nothing, and the application/octet-stream result when neither is recognised,
 * including empty content.
 */
#include "media_type.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace sorvanta {
namespace {

// The eight-byte PNG signature followed by filler, so that only the leading bytes identify it.
// Pairing it with "page.html" and with "logo" shows the extension winning in one case and sniffing
// deciding in the other.
const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
const std::string html = "<!DOCTYPE html><html></html>";

// One row of the table. The name labels the generated test, path and content are the inputs, and
// type is the exact string expected back.
struct type_case {
  const char* name;
  const char* path;
  std::string content;
  const char* type;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const type_case& c, std::ostream* out) { *out << c.name; }

class media_type_test : public testing::TestWithParam<type_case> {};

TEST_P(media_type_test, extension_then_leading_bytes_then_fallback_extension) {
  EXPECT_EQ(media_type_for(GetParam().path, GetParam().content), GetParam().type);
}

// Each case is named by its name field through the final lambda, so names must be unique valid
// identifiers. Contents holding NUL bytes, the ico and truetype ones, are built with an explicit
// length so they are not cut at the first zero.
INSTANTIATE_TEST_SUITE_P(
    types, media_type_test,
    testing::Values(
        type_case{"css", "assets/a.css", "body{}", "text/css"},
        type_case{"less_sass_styl_are_css", "x.STYL", "", "text/css"}, type_case{"csv", "data.csv", "a,b", "text/csv"},
        type_case{"js_upper_case", "assets/A.JS", "", "text/javascript"},
        type_case{"mjs", "a.mjs", "", "text/javascript"}, type_case{"json", "a.json", "{}", "application/json"},
        type_case{"jsonld", "a.jsonld", "{}", "application/ld+json"},
        type_case{"svg", "favicon.svg", "<svg/>", "image/svg+xml"}, type_case{"txt", "robots.txt", "", "text/plain"},
        type_case{"extension_beats_content", "page.html", png, "text/html"},
        type_case{"png_by_content", "apple-touch-icon.png", png, "image/png"},
        type_case{"png_content_without_extension", "logo", png, "image/png"},
        type_case{"ico_by_content", "favicon.ico", std::string("\x00\x00\x01\x00\x01\x00", 6),
                  "image/vnd.microsoft.icon"},
        type_case{"ico_by_extension_when_content_unknown", "favicon.ico", "????", "image/vnd.microsoft.icon"},
        type_case{"woff", "f.woff", "wOFFxxxx", "application/font-woff"},
        type_case{"woff2", "f.woff2", "wOF2xxxx", "application/font-woff"},
        type_case{"truetype", "f.ttf", std::string("\x00\x01\x00\x00\x00\x0f", 6), "application/font-sfnt"},
        type_case{"html_content_for_unknown_path", "missing", html, "text/html"},
        type_case{"html_sniff_ignores_case_and_space", "x", "\n  <HTML lang=en>", "text/html"},
        type_case{"plain_text_content_uses_extension", "notes.rtf", "{\\rtf1 hi}", "application/rtf"},
        type_case{"mp4_by_extension", "clip.mp4", "????", "video/mp4"},
        type_case{"unknown", "blob.bin", "????", "application/octet-stream"},
        type_case{"no_extension_unknown", "LICENSE", "MIT", "application/octet-stream"},
        type_case{"empty_content", "empty", "", "application/octet-stream"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sorvanta
