#pragma once
// Answers a request of the shell's own URL scheme from the embedded asset table.
#include <optional>
#include <string>
#include <string_view>

#include "asset_table.h"

namespace sorvanta {

struct asset_response {
  std::string body;
  std::string media_type;
};

// The path a request names: cut at "?"/"#", scheme and host removed, one trailing "/" removed,
// percent-decoded, then "index.html" when empty or else without its leading "/".
std::string request_path(std::string_view uri);

// The file for `uri`, falling back to `.html`, `/index.html` and finally the page itself;
// nothing only when not even "/index.html" is in the table.
std::optional<asset_response> answer_request(std::string_view uri, const asset_table& table);

}  // namespace sorvanta
