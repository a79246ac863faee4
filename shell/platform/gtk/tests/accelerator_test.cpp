/*
 * Checks keybinder_accelerator against a table: the configured bring-to-front key, no modifiers,
 * and all four modifiers written in Control, Alt, Shift, Super order.
 */
#include "accelerator.h"

#include <gtest/gtest.h>

#include "app/app_config.h"

namespace sorvanta::gtk {
namespace {

TEST(keybinder_accelerator, writes_each_modifier_in_keybinder_syntax) {
  struct row {
    hotkey key;
    const char* accelerator;
  };
  const row rows[] = {
      {fixed_app_config.bring_to_front_key, "<Alt>space"},
      {{false, false, false, false, hotkey_key::space}, "space"},
      {{true, true, true, true, hotkey_key::space}, "<Control><Alt><Shift><Super>space"},
  };
  for (const auto& r : rows) EXPECT_EQ(keybinder_accelerator(r.key), r.accelerator);
}

}  // namespace
}  // namespace sorvanta::gtk
