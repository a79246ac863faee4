#pragma once
// The team's shared repository: a bare git repository laid out as a vault. Members clone and push
// it over smart HTTP; the hub commits team journal posts into it and reads its notes for the feed.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/vault_format.h"
#include "repo/child_process.h"
#include "store/hub_store.h"

namespace sorvanta::hub {

inline constexpr const char* shared_branch = "refs/heads/main";

class shared_repo {
 public:
  static constexpr const char* folder_name = "shared.git";

  shared_repo(std::string git_dir, environment base_env);

  // Creates the bare repository with a first commit that makes it a vault. Empty on success,
  // else what went wrong.
  static std::string create(const std::string& git_dir, const environment& base_env, const std::string& org_name,
                            const std::string& day);

  // Commits each post as its own commit with the member as author, appended to that day's
  // journal file on top of the branch's current tip. A push that moves the tip meanwhile makes
  // the update fail, and the posts are committed again on the new tip.
  bool commit_posts(const std::vector<pending_post>& posts, std::string& error);

  // Post ids recorded in the newest `depth` commits (the "Team-Post:" trailer), so that posts
  // committed just before a crash are not committed twice.
  std::set<std::int64_t> recorded_post_ids(int depth);

  // The repository's notes, newest first; re-read only after the repository changed.
  std::shared_ptr<const std::vector<shared_note>> notes();
  // Called after a push: the next notes() reads the tree again.
  void changed();

  const std::string& git_dir() const { return m_git_dir; }
  const environment& base_env() const { return m_env; }

 private:
  process_result git(std::vector<std::string> args, const std::string& input = {});
  // Reads the branch tip and clears what is known about it.
  bool refresh_tip(std::string& error);

  const std::string m_git_dir;
  const environment m_env;

  // The tip the hub last committed or read, and the journal files it wrote there. Posts build on
  // them without asking git again; when a push has moved the branch meanwhile, the update is
  // refused (its parent is no longer the tip) and both are read afresh.
  std::string m_tip;
  std::map<std::string, std::optional<std::string>> m_files;
  unsigned m_imports = 0;

  std::mutex m_notes_mutex;
  std::uint64_t m_generation = 1;
  std::uint64_t m_notes_generation = 0;
  std::map<std::string, std::shared_ptr<const shared_note>> m_by_blob;  // blob id -> parsed note
  std::shared_ptr<const std::vector<shared_note>> m_notes;
};

// The fast-import stream that appends `posts` to their days' journal files, starting from `tip`,
// and asks for the new tip at the end. `contents` holds each touched file's current text
// (nothing: a new file) and is updated.
std::string journal_import_stream(const std::string& tip, const std::vector<pending_post>& posts,
                                  std::map<std::string, std::optional<std::string>>& contents);

}  // namespace sorvanta::hub
