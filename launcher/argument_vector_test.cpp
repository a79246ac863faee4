/*
 * Checks the layout argument_vector prepares for exec. Slot 0 is left null for the interpreter,
 * slot 1 holds the script, then come the arguments after the launcher's name, then a null end.
 */
#include "argument_vector.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvanta::launcher {
namespace {

TEST(argument_vector, script_then_own_arguments_then_null) {
  char name[] = "sorvanta", app[] = "app", port_flag[] = "--port", port[] = "0", script[] = "s.cjs";
  char* argv[] = {name, app, port_flag, port, nullptr};
  auto args = argument_vector(script, 4, argv);
  // With argc 4 there are 4 + 2 = 6 slots; argv[0] is dropped and the three own arguments land in
  // slots 2 to 4.
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[0], nullptr);  // filled per attempt
  EXPECT_STREQ(args[1], "s.cjs");
  EXPECT_STREQ(args[2], "app");
  EXPECT_STREQ(args[3], "--port");
  EXPECT_STREQ(args[4], "0");
  EXPECT_EQ(args[5], nullptr);
}

TEST(argument_vector, no_arguments_gives_only_the_script) {
  char name[] = "sorvanta", script[] = "s.cjs";
  char* argv[] = {name, nullptr};
  auto args = argument_vector(script, 1, argv);
  // With argc 1 only the null slot 0, the script and the null end remain.
  ASSERT_EQ(args.size(), 3u);
  EXPECT_STREQ(args[1], "s.cjs");
  EXPECT_EQ(args[2], nullptr);
}

}  // namespace
}  // namespace sorvanta::launcher
