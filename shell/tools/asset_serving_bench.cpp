// Times the scheme handler on the largest embedded asset. Writes that asset's compressed bytes
// to the file named on the command line, so the caller can time `brotli -d` on the same bytes.
//   asset_serving_bench <compressed-out> [iterations]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <brotli/decode.h>

#include "app/asset_table.h"
#include "app/brotli_decode.h"
#include "app/scheme_request.h"

namespace {

using clock_type = std::chrono::steady_clock;

template <typename Work>
double median_ms(int iterations, Work work) {
  std::vector<double> times;
  for (int i = 0; i < iterations; ++i) {
    const auto start = clock_type::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int iterations = argc > 2 ? std::atoi(argv[2]) : 50;
  const sorvanta::asset_table& table = sorvanta::embedded_assets();

  const sorvanta::asset_entry* largest = nullptr;
  std::size_t largest_size = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto body = sorvanta::brotli_decompress(table.data(table.entry(i)));
    if (body && body->size() > largest_size) {
      largest_size = body->size();
      largest = &table.entry(i);
    }
  }
  if (largest == nullptr) return 3;
  const std::string_view packed = table.data(*largest);
  std::ofstream(argv[1], std::ios::binary).write(packed.data(), static_cast<std::streamsize>(packed.size()));

  const std::string uri = std::string("sorvanta://localhost") + largest->key;
  std::size_t sink = 0;
  const double handler = median_ms(iterations, [&] { sink += sorvanta::answer_request(uri, table)->body.size(); });
  // One-shot decode into a buffer of the known size: the library's own floor.
  std::string out(largest_size, '\0');
  const double floor = median_ms(iterations, [&] {
    std::size_t size = out.size();
    BrotliDecoderDecompress(packed.size(), reinterpret_cast<const uint8_t*>(packed.data()), &size,
                            reinterpret_cast<uint8_t*>(out.data()));
    sink += size;
  });
  std::printf("asset %s: %zu bytes, %zu compressed\n", largest->key, largest_size, packed.size());
  std::printf("handler_ms %.3f\nlibrary_floor_ms %.3f\n", handler, floor);
  return sink == 0 ? 4 : 0;
}
