/*
 * Tests the per-address failure throttle on fixed time points, never the real clock. A set number
 * of failures is allowed, the next one brings a wait, and recorded failures drain as time passes.
 */
#include <gtest/gtest.h>

#include "core/failure_throttle.h"

namespace sorvanta::hub {
namespace {

using namespace std::chrono_literals;

TEST(failure_throttle, blocks_an_address_after_too_many_failures_and_drains_over_time) {
  failure_throttle throttle(3, 1000ms);
  const auto t0 = failure_throttle::clock::time_point{} + 1h;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(throttle.wait_needed("10.0.0.1", t0));
    throttle.record_failure("10.0.0.1", t0);
  }
  EXPECT_FALSE(throttle.wait_needed("10.0.0.1", t0)) << "three failures are still allowed";
  throttle.record_failure("10.0.0.1", t0);
  const auto wait = throttle.wait_needed("10.0.0.1", t0);
  ASSERT_TRUE(wait);
  // Four failures against a limit of three at one instant give a wait whose count is 1.
  EXPECT_EQ(wait->count(), 1);
  EXPECT_FALSE(throttle.wait_needed("10.0.0.2", t0)) << "other addresses are not affected";
  // At 1100ms one failure has drained, leaving three, which the limit allows.
  EXPECT_FALSE(throttle.wait_needed("10.0.0.1", t0 + 1100ms)) << "one failure drained";
  EXPECT_FALSE(throttle.wait_needed("10.0.0.1", t0 + 10s));
}

TEST(failure_throttle, forgets_drained_addresses_when_full) {
  // A limit of one failure, a 1000ms drain, and room for two addresses. Recording c while a and b
  // fill the table must drop drained entries rather than ignore c, so c's second failure blocks
  // it.
  failure_throttle throttle(1, 1000ms, 2);
  const auto t0 = failure_throttle::clock::time_point{} + 1h;
  throttle.record_failure("a", t0);
  throttle.record_failure("b", t0);
  throttle.record_failure("b", t0);
  throttle.record_failure("c", t0 + 10s);  // a and b have drained by now
  throttle.record_failure("c", t0 + 10s);
  EXPECT_TRUE(throttle.wait_needed("c", t0 + 10s));
}

}  // namespace
}  // namespace sorvanta::hub
