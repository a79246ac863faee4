// glibc tells a thread its own stack size; other platforms ask differently, so this check
// lives with the Linux backend.
#include <gtest/gtest.h>
#include <pthread.h>

#include "app/stack_thread.h"
#include "app/startup.h"

namespace sorvanta {
namespace {

TEST(run_on_thread_with_stack, gives_the_thread_the_requested_stack) {
  std::size_t stack_size = 0;
  ASSERT_TRUE(run_on_thread_with_stack(context_stack_bytes, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack_size);
    pthread_attr_destroy(&attr);
  }));
  EXPECT_GE(stack_size, context_stack_bytes);
}

}  // namespace
}  // namespace sorvanta
