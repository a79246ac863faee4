/*
 * Checks the order of interpreters the launcher tries: the fixed places alone when the variable is
 * unset or empty, otherwise the variable first.
 */
#include "interpreter_candidates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvanta::launcher {
namespace {

// Copies just the n entries written, so unwritten array slots are never read.
std::vector<std::string> candidates_for(const char* env) {
  const char* out[max_interpreter_candidates];
  const std::size_t n = interpreter_candidates(env, out);
  return {out, out + n};
}

const std::vector<std::string> fixed = {"/opt/homebrew/Cellar/node/26.13.0_2/bin/node", "/opt/homebrew/bin/node",
                                        "/usr/local/bin/node", "node"};

TEST(interpreter_candidates, unset_or_empty_variable_gives_the_fixed_places) {
  EXPECT_EQ(candidates_for(nullptr), fixed);
  EXPECT_EQ(candidates_for(""), fixed);
}

// With the variable set all five slots are used, max_interpreter_candidates.
TEST(interpreter_candidates, variable_comes_first_exactly_as_given) {
  std::vector<std::string> expected = {"my-node"};
  expected.insert(expected.end(), fixed.begin(), fixed.end());
  EXPECT_EQ(candidates_for("my-node"), expected);
}

}  // namespace
}  // namespace sorvanta::launcher
