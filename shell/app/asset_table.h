#pragma once
// The embedded web UI: file keys ("/index.html", "/assets/…") to Brotli-compressed bytes, laid
// out by the build in one blob. Entries are sorted by key for exact-match lookup.
#include <cstddef>
#include <optional>
#include <string_view>

namespace sorvanta {

struct asset_entry {
  const char* key;
  std::size_t offset;
  std::size_t size;
};

class asset_table {
 public:
  asset_table(const asset_entry* entries, std::size_t count, const unsigned char* blob)
      : m_entries(entries), m_count(count), m_blob(blob) {}

  // The compressed bytes stored under `key`, if any.
  std::optional<std::string_view> find(std::string_view key) const;

  std::size_t size() const { return m_count; }
  const asset_entry& entry(std::size_t i) const { return m_entries[i]; }
  std::string_view data(const asset_entry& e) const {
    return {reinterpret_cast<const char*>(m_blob) + e.offset, e.size};
  }

 private:
  const asset_entry* m_entries;
  std::size_t m_count;
  const unsigned char* m_blob;
};

// The table the build linked into this executable.
const asset_table& embedded_assets();

}  // namespace sorvanta
