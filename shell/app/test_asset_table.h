#pragma once
// An asset table built in memory for tests, laid out like the one the build embeds.
#include <string>
#include <utility>
#include <vector>

#include "asset_table.h"

namespace sorvanta::testing {

using asset_files = std::vector<std::pair<std::string, std::string>>;

class test_asset_table {
 public:
  // `files` maps keys to uncompressed bytes; a `corrupt` key gets bytes that fail to decompress.
  explicit test_asset_table(asset_files files, const std::vector<std::string>& corrupt = {});
  const asset_table& table() const { return m_table; }

 private:
  std::vector<std::string> m_keys;
  std::vector<asset_entry> m_entries;
  std::string m_blob;
  asset_table m_table;
};

std::string brotli_compress(const std::string& bytes);

}  // namespace sorvanta::testing
