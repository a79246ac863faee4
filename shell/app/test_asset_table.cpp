/*
 * Builds an in-memory asset table for tests. Each file is Brotli-compressed and appended to one
 * blob, and an entry records its key, offset and packed length. Entries come out sorted by key.
 * Keys listed as corrupt get bytes that fail to decompress.
 */
#include "test_asset_table.h"

#include <brotli/encode.h>

#include <algorithm>

namespace sorvanta::testing {

std::string brotli_compress(const std::string& bytes) {
  // The buffer is sized to Brotli's worst case plus some slack. The encoder writes the real length
  // into `size`, and the resize then trims the string to it.
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 64, '\0');
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const uint8_t*>(bytes.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

test_asset_table::test_asset_table(asset_files files, const std::vector<std::string>& corrupt)
    : m_table(nullptr, 0, nullptr) {
  // Sorting the pairs puts entries and blob offsets in key order, so "/a" lands before "/b".
  std::sort(files.begin(), files.end());
  m_keys.reserve(files.size());
  for (const auto& [key, bytes] : files) {
    const bool broken = std::find(corrupt.begin(), corrupt.end(), key) != corrupt.end();
    const std::string packed = broken ? std::string("\xff\xff\xff\xff not brotli") : brotli_compress(bytes);
    m_keys.push_back(key);
    m_entries.push_back({nullptr, m_blob.size(), packed.size()});
    m_blob += packed;
  }
  // Key pointers are taken only once every key is in place. m_keys was reserved to the file count,
  // so its strings do not move while the table is filled.
  for (std::size_t i = 0; i < m_entries.size(); ++i) m_entries[i].key = m_keys[i].c_str();
  m_table = asset_table(m_entries.data(), m_entries.size(), reinterpret_cast<const unsigned char*>(m_blob.data()));
}

}  // namespace sorvanta::testing
