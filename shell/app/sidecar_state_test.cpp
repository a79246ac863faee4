/*
 * Drives SidecarState with a fake child that logs both its kill and its destruction into one
 * shared vector. Each test can therefore check whether a child was killed, released or both, and
 * in which order.
 */
#include "sidecar_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvanta {
namespace {

// kill() logs the child's name and the destructor logs "released", so the log distinguishes being
// killed from being dropped.
struct fake_child : child_handle {
  explicit fake_child(std::vector<const char*>& log, const char* name) : m_log(log), m_name(name) {}
  ~fake_child() override { m_log.push_back("released"); }
  void kill() override { m_log.push_back(m_name); }
  std::vector<const char*>& m_log;
  const char* m_name;
};

TEST(SidecarState, exit_kills_the_held_child_once_and_empties_the_slot) {
  std::vector<const char*> log;
  SidecarState state;
  state.put(std::make_unique<fake_child>(log, "killed"));
  ASSERT_TRUE(state.holds_child());
  state.kill_on_exit();
  EXPECT_FALSE(state.holds_child());
  state.kill_on_exit();
  // The second kill_on_exit adds nothing: the child is killed once and then released once.
  EXPECT_EQ(log, (std::vector<const char*>{"killed", "released"}));
}

TEST(SidecarState, replacing_a_child_releases_it_without_killing) {
  std::vector<const char*> log;
  SidecarState state;
  state.put(std::make_unique<fake_child>(log, "first killed"));
  state.put(std::make_unique<fake_child>(log, "second killed"));
  state.kill_on_exit();
  // The first child is destroyed by the second put without being killed. The second child is
  // killed on exit and then released.
  EXPECT_EQ(log, (std::vector<const char*>{"released", "second killed", "released"}));
}

TEST(SidecarState, empty_slot_exits_quietly) {
  SidecarState state;
  EXPECT_FALSE(state.holds_child());
  state.kill_on_exit();
  EXPECT_FALSE(state.holds_child());
}

}  // namespace
}  // namespace sorvanta
