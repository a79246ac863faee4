/*
 * Checks the portal helpers against literal strings. It covers paths built from unique names and
 * tokens, tokens that match the object-path element character set and differ by serial, trigger
 * spellings for several modifier sets, and which BindShortcuts answers count as bound.
 */
#include "portal_request.h"

#include <gtest/gtest.h>

#include <regex>

namespace sorvanta {
namespace {

TEST(portal_paths, are_built_from_the_unique_name_and_the_token_we_chose) {
  EXPECT_EQ(portal_sender_element(":1.42"), "1_42");
  EXPECT_EQ(portal_request_path(":1.42", "sorvanta_bind_3"),
            "/org/freedesktop/portal/desktop/request/1_42/sorvanta_bind_3");
  EXPECT_EQ(portal_session_path(":10.7", "sorvanta_session_1"),
            "/org/freedesktop/portal/desktop/session/10_7/sorvanta_session_1");
}

TEST(portal_token, is_a_valid_object_path_element) {
  // The hyphen and the space in these purposes exercise the replacement with "_".
  for (const char* purpose : {"session", "create-session", "bind shortcuts"}) {
    const std::string token = portal_token(purpose, 12);
    EXPECT_TRUE(std::regex_match(token, std::regex("[A-Za-z0-9_]+"))) << token;
  }
  EXPECT_NE(portal_token("bind", 1), portal_token("bind", 2));
}

TEST(portal_trigger, spells_the_shortcut_as_the_shortcuts_notation_does) {
  struct row {
    hotkey key;
    const char* expected;
  };
  // The hotkey fields are brace-initialised in declaration order. The expectations show that order
  // to be alt, shift, control, command, then the key.
  const row rows[] = {
      {{true, false, false, false, hotkey_key::space}, "ALT+space"},
      {{true, true, false, false, hotkey_key::space}, "ALT+SHIFT+space"},
      {{false, false, true, true, hotkey_key::space}, "CTRL+LOGO+space"},
  };
  for (const row& r : rows) EXPECT_EQ(portal_trigger(r.key), r.expected);
}

// Only response 0 together with portal_shortcut_id in the list counts as bound.
TEST(portal_bound, only_a_successful_answer_that_lists_our_shortcut) {
  EXPECT_TRUE(portal_bound(0, {"other", portal_shortcut_id}));
  EXPECT_FALSE(portal_bound(0, {}));                    // the portal dropped it
  EXPECT_FALSE(portal_bound(1, {portal_shortcut_id}));  // the user declined
  EXPECT_FALSE(portal_bound(2, {portal_shortcut_id}));  // ended otherwise
}

}  // namespace
}  // namespace sorvanta
