/*
 * Collects a request body through the content reader, stopping as soon as the total would pass
 * max_api_body_bytes, so 65536 bytes pass and 65537 are refused.
 */
#include "api_body.h"

namespace sorvanta::hub {

std::optional<std::string> read_api_body(const httplib::ContentReader& reader) {
  std::string body;
  bool over = false;
  reader([&](const char* data, std::size_t length) {
    if (body.size() + length > max_api_body_bytes) {
      over = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (over) return std::nullopt;
  return body;
}

}  // namespace sorvanta::hub
