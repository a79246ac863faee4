/*
 * Checks vault_folder against the same rules the server uses to find the vault. It also checks
 * that instance_name gives a stable, per-vault bus name.
 */
#include "instance_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace sorvanta {
namespace {

TEST(vault_folder, follows_the_server_rules_for_where_the_vault_is) {
  struct row {
    const char* env;
    const char* expected;
  };
  // With home "/home/ada" and cwd "/work": unset or empty gives "<home>/Sorvanta", and a trailing
  // slash is trimmed. "notes" joins the cwd. "../x/./notes" joins to "/work/../x/./notes", which
  // normalizes to "/x/notes".
  const row rows[] = {
      {nullptr, "/home/ada/Sorvanta"}, {"", "/home/ada/Sorvanta"},  // empty counts as unset
      {"/srv/notes", "/srv/notes"},    {"/srv/notes/", "/srv/notes"},
      {"notes", "/work/notes"},  // relative to the working folder
      {"../x/./notes", "/x/notes"},
  };
  for (const row& r : rows)
    EXPECT_EQ(vault_folder(r.env, "/home/ada", "/work"), r.expected) << (r.env ? r.env : "unset");
}

TEST(vault_folder, one_folder_reached_through_a_link_is_one_vault) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps concurrent runs from sharing a directory.
  const fs::path root = fs::temp_directory_path() / ("sorvanta-vault-folder-" + std::to_string(::getpid()));
  fs::create_directories(root / "real");
  fs::create_directory_symlink(root / "real", root / "link");
  // weakly_canonical resolves the link, so both spellings give one string and thus one instance
  // name.
  EXPECT_EQ(vault_folder((root / "link").c_str(), "/", "/"), vault_folder((root / "real").c_str(), "/", "/"));
  fs::remove_all(root);
}

// The last element must be exactly 16 lowercase hex digits after ".vault"; different vaults must
// differ, and repeated calls must agree.
TEST(instance_name, is_a_valid_bus_name_that_differs_per_vault_and_is_stable) {
  const std::string a = instance_name("app.sorvanta.desktop", "/home/ada/Sorvanta");
  const std::string b = instance_name("app.sorvanta.desktop", "/home/ada/Work");
  EXPECT_TRUE(std::regex_match(a, std::regex(R"(app\.sorvanta\.desktop\.vault[0-9a-f]{16})"))) << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(a, instance_name("app.sorvanta.desktop", "/home/ada/Sorvanta"));
}

}  // namespace
}  // namespace sorvanta
