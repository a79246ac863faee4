#include "stack_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace sorvanta {
namespace {

TEST(run_on_thread_with_stack, runs_on_another_thread_with_the_requested_stack_and_waits) {
  constexpr std::size_t eight_mib = 8 * 1024 * 1024;
  std::size_t stack_size = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  ASSERT_TRUE(run_on_thread_with_stack(eight_mib, [&] {
    other_thread = !pthread_equal(caller, pthread_self());
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack_size);
    pthread_attr_destroy(&attr);
  }));
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack_size, eight_mib);
}

TEST(run_on_thread_with_stack, impossible_stack_is_reported) {
  EXPECT_FALSE(run_on_thread_with_stack(1, [] {}));
}

}  // namespace
}  // namespace sorvanta
