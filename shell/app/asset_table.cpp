/*
 * Looks up keys by binary search, so the build must emit entries strictly sorted by key;
 * embedded_assets_test checks that. A lookup returns a view into the blob, and the bytes it points
 * at are still compressed.
 */
#include "asset_table.h"

#include <algorithm>

namespace sorvanta {

std::optional<std::string_view> asset_table::find(std::string_view key) const {
  const asset_entry* end = m_entries + m_count;
  const asset_entry* it = std::lower_bound(
      m_entries, end, key, [](const asset_entry& e, std::string_view k) { return std::string_view(e.key) < k; });
  if (it == end || std::string_view(it->key) != key) return std::nullopt;
  return data(*it);
}

}  // namespace sorvanta
