/*
 * Checks parse_command_line against rows of argument lists and checks the help text's prefix and
 * contents.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace sorvanta {
namespace {

// Puts a program name in front, since parsing starts at argv[1]; the vector stays alive for the
// whole call, so data() is valid.
command_line parse(std::vector<const char*> words) {
  words.insert(words.begin(), "sorvanta-desktop");
  return parse_command_line(static_cast<int>(words.size()), words.data());
}

TEST(CommandLine, ReadsEachWord) {
  struct row {
    std::vector<const char*> words;
    bool help, version, automation;
    std::size_t unknown;
  };
  // The row with "--frobnicate" and "" expects 2 unknowns: an empty word is kept as unknown, not
  // dropped.
  const std::vector<row> rows = {
      {{}, false, false, false, 0},
      {{"--help"}, true, false, false, 0},
      {{"-h"}, true, false, false, 0},
      {{"--version"}, false, true, false, 0},
      {{"--automation"}, false, false, true, 0},
      {{"--automation", "--frobnicate", ""}, false, false, true, 2},
      // Only the exact word switches automation on.
      {{"--automation=1", "automation", "--AUTOMATION"}, false, false, false, 3},
  };
  for (const auto& r : rows) {
    const command_line parsed = parse(r.words);
    EXPECT_EQ(parsed.show_help, r.help);
    EXPECT_EQ(parsed.show_version, r.version);
    EXPECT_EQ(parsed.automation, r.automation);
    EXPECT_EQ(parsed.unknown.size(), r.unknown);
  }
}

TEST(CommandLine, HelpNamesTheProgramAndItsOptions) {
  const std::string text = help_text("sorvanta-desktop", "Sorvanta");
  // rfind with start 0 only matches at position 0, so this is a prefix test.
  EXPECT_EQ(text.rfind("Usage: sorvanta-desktop", 0), 0u);
  for (const char* word : {"--help", "--version", "Alt+Space", "F1"})
    EXPECT_NE(text.find(word), std::string::npos) << word;
  // Automation is for WebDriver, and the help text must not mention it.
  EXPECT_EQ(text.find("--automation"), std::string::npos);
}

}  // namespace
}  // namespace sorvanta
