/*
 * Turns a URI of the shell's scheme into a relative path, then looks it up in the asset table
 * under a fixed series of keys. The first entry that exists and decompresses with brotli is
 * returned, with its media type chosen from the request path and the decompressed body.
 */
#include "scheme_request.h"

#include "brotli_decode.h"
#include "media_type.h"
#include "percent_decode.h"

namespace sorvanta {

std::string request_path(std::string_view uri) {
  uri = uri.substr(0, uri.find_first_of("?#"));
  std::string_view path = uri;
  if (const std::size_t colon = uri.find(':'); colon != std::string_view::npos) {
    path = uri.substr(colon + 1);
    if (path.substr(0, 2) == "//") {
      path.remove_prefix(2);
      const std::size_t slash = path.find('/');
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
  }
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = percent_decode(path);
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

std::optional<asset_response> answer_request(std::string_view uri, const asset_table& table) {
  const std::string path = request_path(uri);
  // Keys are tried in order. For "docs" they are "/docs", "/docs.html", "/docs/index.html" and
  // "/index.html". The media type is computed from the request path, not the matched key, so
  // "docs" served from "/docs.html" gets its type from the content.
  const std::string keys[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html"};
  for (const std::string& key : keys) {
    const auto compressed = table.find(key);
    if (!compressed) continue;
    auto body = brotli_decompress(*compressed);
    if (!body) continue;  // a corrupt entry counts as missing
    std::string type = media_type_for(path, *body);
    return asset_response{std::move(*body), std::move(type)};
  }
  return std::nullopt;
}

}  // namespace sorvanta
