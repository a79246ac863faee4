/*
 * Checks the table linked into the executable: each key starts with '/', each entry decompresses,
 * and keys are strictly sorted. It also checks that the app context builds from that table, and
 * fails without a usable first page.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "app_config.h"
#include "app_context.h"
#include "asset_table.h"
#include "brotli_decode.h"
#include "test_asset_table.h"

namespace sorvanta {
namespace {

// Strict less-than between neighbours also rules out duplicate keys, which the binary search in
// find would not handle.
TEST(embedded_assets, every_entry_decompresses_and_keys_are_sorted_and_rooted) {
  const asset_table& table = embedded_assets();
  ASSERT_GT(table.size(), 0u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const asset_entry& e = table.entry(i);
    EXPECT_EQ(e.key[0], '/') << e.key;
    EXPECT_TRUE(brotli_decompress(table.data(e)).has_value()) << e.key;
    if (i > 0) {
      EXPECT_LT(std::string_view(table.entry(i - 1).key), std::string_view(e.key));
    }
  }
}

TEST(embedded_assets, context_builds_from_the_linked_table) {
  EXPECT_TRUE(build_app_context(fixed_app_config, embedded_assets()).has_value());
}

TEST(app_context, fails_when_the_table_cannot_serve_the_first_page) {
  const testing::test_asset_table no_page(testing::asset_files{{"/favicon.svg", "<svg/>"}});
  EXPECT_FALSE(build_app_context(fixed_app_config, no_page.table()).has_value());
  // "/index.html" is listed in the second argument, so its stored bytes do not decompress, and the
  // context must fail.
  const testing::test_asset_table corrupt_page(testing::asset_files{{"/index.html", "<html>"}}, {"/index.html"});
  EXPECT_FALSE(build_app_context(fixed_app_config, corrupt_page.table()).has_value());
}

}  // namespace
}  // namespace sorvanta
