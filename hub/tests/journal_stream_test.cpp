/*
 * Checks journal_import_stream. Pending posts are appended to per-day markdown files under
 * journal/<year>/ in the contents map. The returned text describes one commit per post, authored
 * by that post's member, starting from the given parent.
 */
#include <gtest/gtest.h>

#include "repo/shared_repo.h"

namespace sorvanta::hub {
namespace {

TEST(journal_import, appends_each_post_as_its_own_commit_by_its_member) {
  std::map<std::string, std::optional<std::string>> contents = {
      {"journal/2026/2026-12-13.md", "# 2026-12-13\n\n- 08:00 · [x] pushed"}};
  const std::vector<pending_post> posts = {
      {7, "2026-12-13", "09:00", "shared", "first", 1800000000, "+0100", "Ada", "ada@example.com"},
      {8, "2026-12-13", "09:01", "shared", "second", 1800000060, "+0100", "Bo", "bo@example.com"},
      {9, "2026-12-14", "00:01", "shared", "next day", 1800050000, "+0100", "Ada", "ada@example.com"}};
  const auto stream = journal_import_stream("abc123", posts, contents);

  // The existing lines stay and a newline ends the last of them before the appended lines. Each
  // post line gives time, project in brackets, text and an @ handle.
  EXPECT_EQ(*contents["journal/2026/2026-12-13.md"],
            "# 2026-12-13\n\n- 08:00 · [x] pushed\n"
            "- 09:00 · [shared] first — @ada\n"
            "- 09:01 · [shared] second — @bo\n");
  // A day without a file gets a new one that starts with its heading.
  EXPECT_EQ(*contents["journal/2026/2026-12-14.md"], "# 2026-12-14\n\n- 00:01 · [shared] next day — @ada\n");
  EXPECT_NE(stream.find("author Ada <ada@example.com> 1800000000 +0100\n"), std::string::npos);
  EXPECT_NE(stream.find("author Bo <bo@example.com> 1800000060 +0100\n"), std::string::npos);
  EXPECT_NE(stream.find("Team-Post: 8\n"), std::string::npos);
  // Only the first commit names its parent; the others follow on the same branch.
  EXPECT_EQ(stream.find("from abc123\n"), stream.rfind("from "));
  std::size_t commits = 0;
  for (auto at = stream.find("commit refs/heads/main\n"); at != std::string::npos;
       at = stream.find("commit refs/heads/main\n", at + 1)) {
    ++commits;
  }
  EXPECT_EQ(commits, 3u);
  // The last 12 characters must ask for mark :3, the third and last commit.
  EXPECT_EQ(stream.substr(stream.size() - 12), "get-mark :3\n") << "the new tip is asked for at the end";
}

}  // namespace
}  // namespace sorvanta::hub
