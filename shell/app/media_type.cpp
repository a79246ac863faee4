/*
 * Picks a media type in four steps; the first hit wins. First, the extension in the decided table.
 * Next, content sniffing by magic bytes, then HTML openings. Then the extension in the fallback
 * table, and last "application/octet-stream". Extension matches ignore case.
 */
#include "media_type.h"

#include <array>
#include <cctype>
#include <utility>

namespace sorvanta {
namespace {

using mapping = std::pair<std::string_view, std::string_view>;

// Text-like extensions whose type beats whatever the content looks like, so a script typed by
// ".js" stays JavaScript even when its body is an HTML page.
constexpr std::array<mapping, 12> decided_by_extension{{
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};

// Extensions used only when the content matched no signature and did not look like HTML.
constexpr std::array<mapping, 3> fallback_by_extension{{
    {"ico", "image/vnd.microsoft.icon"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
}};

struct signature {
  std::string_view magic;
  std::size_t offset;
  std::string_view type;
};

// Tried in order, first match wins; `offset` is where the magic starts, so "WEBP" is checked at
// byte 8, not at the start.
const std::array<signature, 11> signatures{{
    {std::string_view("\x89PNG\r\n\x1a\n", 8), 0, "image/png"},
    {std::string_view("\xFF\xD8\xFF", 3), 0, "image/jpeg"},
    {"GIF87a", 0, "image/gif"},
    {"GIF89a", 0, "image/gif"},
    {"WEBP", 8, "image/webp"},
    {std::string_view("\x00\x00\x01\x00", 4), 0, "image/vnd.microsoft.icon"},
    {"wOFF", 0, "application/font-woff"},
    {"wOF2", 0, "application/font-woff"},
    {std::string_view("\x00\x01\x00\x00\x00", 5), 0, "application/font-sfnt"},
    {"OTTO", 0, "application/font-sfnt"},
    {"%PDF-", 0, "application/pdf"},
}};

// Tags that mark an HTML document when they open it, as browsers sniff them.
constexpr std::array<std::string_view, 17> html_openings{
    "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
    "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};

// ASCII-only case folding, compared byte by byte after a length check.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Leading whitespace is skipped, and the tag must match without regard to case. It must be
// followed by a space or '>', except "<!--", which only needs one more byte. For example "
// <HTML>" matches, but "<abbr>" does not match "<a", and a body of exactly "<html" fails because
// nothing follows the tag.
bool looks_like_html(std::string_view content) {
  std::size_t i = 0;
  while (i < content.size() &&
         (content[i] == ' ' || content[i] == '\t' || content[i] == '\n' || content[i] == '\r' || content[i] == '\f'))
    ++i;
  const std::string_view rest = content.substr(i);
  for (std::string_view tag : html_openings) {
    if (rest.size() <= tag.size() || !equals_ignoring_case(rest.substr(0, tag.size()), tag)) continue;
    const char after = rest[tag.size()];
    if (after == ' ' || after == '>' || tag == "<!--") return true;
  }
  return false;
}

template <typename Table>
std::string_view lookup(std::string_view extension, const Table& table) {
  for (const auto& [ext, type] : table) {
    if (equals_ignoring_case(ext, extension)) return type;
  }
  return {};
}

}  // namespace

std::string_view sniff_media_type(std::string_view content) {
  for (const signature& s : signatures) {
    if (content.size() >= s.offset + s.magic.size() && content.substr(s.offset, s.magic.size()) == s.magic)
      return s.type;
  }
  if (looks_like_html(content)) return "text/html";
  return {};
}

std::string media_type_for(std::string_view path, std::string_view content) {
  // Without a dot the whole path is looked up as the extension, so "/api/today" matches no table
  // and the type is left to sniffing.
  const std::size_t dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  if (auto type = lookup(extension, decided_by_extension); !type.empty()) return std::string(type);
  if (auto type = sniff_media_type(content); !type.empty()) return std::string(type);
  if (auto type = lookup(extension, fallback_by_extension); !type.empty()) return std::string(type);
  return "application/octet-stream";
}

}  // namespace sorvanta
