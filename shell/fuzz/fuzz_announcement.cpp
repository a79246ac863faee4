// Feeds arbitrary output lines to the announcement parser. Besides crashes, it checks that an
// accepted line was valid UTF-8 and yields an absolute URL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/announcement.h"
#include "app/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto url = sorvanta::parse_announcement(line);
  if (url && (!sorvanta::is_valid_utf8(line) || !sorvanta::has_url_scheme(*url))) std::abort();
  return 0;
}
