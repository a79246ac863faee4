/*
 * Checks choose_script with a fake readability test backed by a set. The Resources bundle path
 * wins over resources/, and the developer path is written unchecked when neither is readable.
 * Over-long directories are cut to the buffer.
 */
#include "script_candidates.h"

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <string>

namespace sorvanta::launcher {
namespace {

// The set arrives through the user pointer, the same way main() would pass its own context.
bool in_set(const char* path, void* user) { return static_cast<std::set<std::string>*>(user)->count(path) > 0; }

struct script_case {
  const char* name;
  std::set<std::string> readable;
  const char* expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const script_case& c, std::ostream* out) { *out << c.name; }

class choose_script_test : public testing::TestWithParam<script_case> {};

TEST_P(choose_script_test, picks_first_readable_then_developer_path) {
  // A copy, so &c.readable is a non-const pointer for the void* argument.
  script_case c = GetParam();
  char script[path_buffer_size];
  choose_script("/app/bin", "/dev/tree/sorvanta.cjs", in_set, &c.readable, script);
  EXPECT_STREQ(script, c.expected);
}

// Readable paths are spelled exactly as choose_script formats them from "/app/bin", since the set
// compares whole strings.
INSTANTIATE_TEST_SUITE_P(
    candidates, choose_script_test,
    testing::Values(script_case{"bundle_beats_resources",
                                {"/app/bin/../Resources/sorvanta.cjs", "/app/bin/resources/sorvanta.cjs"},
                                "/app/bin/../Resources/sorvanta.cjs"},
                    script_case{
                        "resources_folder", {"/app/bin/resources/sorvanta.cjs"}, "/app/bin/resources/sorvanta.cjs"},
                    script_case{"neither_gives_developer_path_unchecked", {}, "/dev/tree/sorvanta.cjs"}),
    [](const auto& info) { return std::string(info.param.name); });

// The snprintf cut keeps 1023 directory bytes plus the terminator, so both patterns produce the
// same path and the recording test sees one entry. Returning false forces the developer path.
TEST(choose_script, long_directory_is_cut_to_the_buffer) {
  const std::string dir(2000, 'd');
  std::set<std::string> none;
  char script[path_buffer_size];
  std::set<std::string> seen;
  auto record = [](const char* path, void* user) {
    static_cast<std::set<std::string>*>(user)->insert(path);
    return false;
  };
  choose_script(dir.c_str(), "/dev/tree/sorvanta.cjs", record, &seen, script);
  ASSERT_EQ(seen.size(), 1u);  // both candidates cut to the same 1023 bytes of the directory
  EXPECT_EQ(seen.begin()->size(), path_buffer_size - 1);
  EXPECT_STREQ(script, "/dev/tree/sorvanta.cjs");
}

// With "." the Resources candidate becomes "./../Resources/sorvanta.cjs", which is not in the set,
// so the resources/ candidate is chosen.
TEST(choose_script, empty_directory_looks_relative_to_dot) {
  std::set<std::string> readable{"./resources/sorvanta.cjs"};
  char script[path_buffer_size];
  choose_script(".", "/dev/tree/sorvanta.cjs", in_set, &readable, script);
  EXPECT_STREQ(script, "./resources/sorvanta.cjs");
}

}  // namespace
}  // namespace sorvanta::launcher
