// Feeds arbitrary request addresses to the scheme handler over a small table. Every request must
// get an answer (the page is the last fallback) and every decoded path must be valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/percent_decode.h"
#include "app/scheme_request.h"
#include "app/test_asset_table.h"
#include "app/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const sorvanta::testing::test_asset_table web({{"/index.html", "<!doctype html><div id=root></div>"},
                                                        {"/assets/app.js", "export {}"},
                                                        {"/favicon.svg", "<svg/>"},
                                                        {"/docs/index.html", "<p>docs</p>"},
                                                        {"/broken", "x"}},
                                                       {"/broken"});
  const std::string uri(reinterpret_cast<const char*>(data), size);
  if (!sorvanta::is_valid_utf8(sorvanta::request_path(uri))) std::abort();
  if (!sorvanta::is_valid_utf8(sorvanta::percent_decode(uri))) std::abort();
  const auto answer = sorvanta::answer_request(uri, web.table());
  if (!answer || answer->media_type.empty()) std::abort();
  return 0;
}
