/*
 * Checks that run_on_thread_with_stack runs its work on a thread other than the caller's and
 * returns only after it ran. It also checks that a one-byte stack request is reported as a
 * failure.
 */
#include "stack_thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace sorvanta {
namespace {

TEST(run_on_thread_with_stack, runs_on_another_thread_and_waits) {
  constexpr std::size_t eight_mib = 8 * 1024 * 1024;
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id worker;
  ASSERT_TRUE(run_on_thread_with_stack(eight_mib, [&] { worker = std::this_thread::get_id(); }));
  // A default id would remain only if the work never ran before the call returned.
  EXPECT_NE(worker, std::thread::id());
  EXPECT_NE(worker, caller);
}

TEST(run_on_thread_with_stack, impossible_stack_is_reported) {
  EXPECT_FALSE(run_on_thread_with_stack(1, [] {}));
}

}  // namespace
}  // namespace sorvanta
