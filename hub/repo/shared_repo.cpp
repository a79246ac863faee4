/*
 * Drives a bare git repository through the git command line with a fixed environment. create
 * builds it with one fast-import commit; commit_posts appends journal posts as fast-import commits
 * on a cached branch tip, retrying on a freshly read tip when the import fails; recorded_post_ids
 * reads post ids back from commit messages. notes lists and parses note files under projects,
 * caching parsed notes by blob id and the sorted list until changed() bumps the generation. The
 * notes cache is kept under m_notes_mutex; m_tip and m_files are touched only by commit_posts and
 * refresh_tip.
 */
#include "shared_repo.h"

#include <algorithm>
#include <sstream>

namespace sorvanta::hub {
namespace {

constexpr const char* hub_committer = "Sorvanta Hub <hub@sorvanta.invalid>";

// Uses fast-import's exact-length data form, such as "data 5\nhello\n"; the count is in bytes, so
// content may hold newlines or any other bytes.
void append_data(std::string& out, const std::string& data) {
  out += "data " + std::to_string(data.size()) + "\n" + data + "\n";
}

// Strips trailing line endings from git's output, such as the newline after an object id.
std::string trim_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

// Each post becomes its own commit with a numbered mark. Two posts on the same day share one path:
// the second finds the text the first appended, because contents is updated in place, so its
// commit holds both lines.
std::string journal_import_stream(const std::string& tip, const std::vector<pending_post>& posts,
                                  std::map<std::string, std::optional<std::string>>& contents) {
  std::string out;
  bool first = true;
  std::size_t mark = 0;
  for (const auto& p : posts) {
    const std::string path = journal_path(p.day);
    auto it = contents.find(path);
    // A missing entry or an empty optional means the file is absent at the tip, so a new day file
    // starts with its heading.
    std::string text = it == contents.end() || !it->second ? "# " + p.day + "\n\n" : *it->second;
    // Makes sure the appended line starts on a line of its own even when the stored text lacks a
    // final newline.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += format_journal_line(p.time, p.project, p.text, author_handle(p.email)) + "\n";
    contents[path] = text;

    // Raw date format: seconds since the epoch, then the offset, matching --date-format=raw in
    // commit_posts.
    const std::string when = std::to_string(p.unix_time) + " " + p.tz_offset;
    out += std::string("commit ") + shared_branch + "\n";
    out += "mark :" + std::to_string(++mark) + "\n";
    out += "author " + p.name + " <" + p.email + "> " + when + "\n";
    out += std::string("committer ") + hub_committer + " " + when + "\n";
    // The "Team-Post:" line is what recorded_post_ids reads back after a crash.
    append_data(out,
                "Team journal: " + p.name + " in [" + p.project + "]\n\nTeam-Post: " + std::to_string(p.id) + "\n");
    // Only the first commit names its parent; the later ones continue the branch that fast-import
    // is building in this stream.
    if (first) out += "from " + tip + "\n";
    first = false;
    out += "M 100644 inline " + path + "\n";
    append_data(out, text);
  }
  // get-mark makes fast-import print the last commit's id, which commit_posts takes as the new
  // tip; with no posts the stream stays empty.
  if (mark > 0) out += "get-mark :" + std::to_string(mark) + "\n";
  return out;
}

shared_repo::shared_repo(std::string git_dir, environment base_env)
    : m_git_dir(std::move(git_dir)), m_env(std::move(base_env)) {}

process_result shared_repo::git(std::vector<std::string> args, const std::string& input) {
  // Every call is tied to this repository by --git-dir and runs with m_env only.
  args.insert(args.begin(), {"git", "--git-dir=" + m_git_dir});
  return run_process(args, m_env, input);
}

std::string shared_repo::create(const std::string& git_dir, const environment& env, const std::string& org_name,
                                const std::string& day) {
  // "-b main" matches shared_branch, so the first import lands on the branch that members clone.
  auto init = run_process({"git", "init", "-q", "--bare", "-b", "main", git_dir}, env);
  if (init.exit_code != 0) return "git init failed: " + init.err;
  shared_repo repo(git_dir, env);
  // History is shared: no force-pushes over other members' work, no deleted branches.
  for (auto setting : {std::pair{"receive.denyNonFastForwards", "true"}, std::pair{"receive.denyDeletes", "true"},
                       std::pair{"core.logAllRefUpdates", "true"}}) {
    if (repo.git({"config", setting.first, setting.second}).exit_code != 0) return "git config failed";
  }
  const std::map<std::string, std::string> files = {
      {".gitignore", "# Sorvanta's own temporary and lock files\n.sorvanta-tmp-*\n*.lock\n.DS_Store\n"},
      // Journal days only ever grow, so concurrent appends from several members merge cleanly.
      {".gitattributes", "journal/**/*.md merge=union\n"},
      {"projects/shared/_index.md", "# shared\n\nStatus (" + day + "): team vault of " + org_name + ".\n\n## Notes\n"},
      {"projects/inbox/_index.md", "# inbox\n\nStatus (" + day + "): just started.\n\n## Notes\n"},
  };
  // With no "from" line fast-import starts shared_branch as a root commit; the committer date
  // "now" needs --date-format=now below.
  std::string stream = std::string("commit ") + shared_branch + "\n";
  stream += std::string("committer ") + hub_committer + " now\n";
  append_data(stream, "Create the team vault of " + org_name + "\n");
  for (const auto& [path, content] : files) {
    stream += "M 100644 inline " + path + "\n";
    append_data(stream, content);
  }
  auto import = repo.git({"fast-import", "--quiet", "--date-format=now"}, stream);
  if (import.exit_code != 0) return "git fast-import failed: " + import.err;
  return {};
}

bool shared_repo::refresh_tip(std::string& error) {
  // Clearing first means a failed read leaves m_tip empty, so the next commit_posts reads the tip
  // again.
  m_files.clear();
  m_tip.clear();
  auto tip = git({"rev-parse", "--verify", "-q", std::string(shared_branch) + "^{commit}"});
  if (tip.exit_code != 0) {
    error = "the shared branch is missing";
    return false;
  }
  m_tip = trim_line(tip.out);
  return true;
}

bool shared_repo::commit_posts(const std::vector<pending_post>& posts, std::string& error) {
  if (posts.empty()) return true;
  for (int attempt = 0; attempt < 5; ++attempt) {
    // The first attempt reuses the cached tip when there is one; every retry rereads it and drops
    // the cached files, because a failed import may mean a push moved the branch.
    if ((attempt > 0 || m_tip.empty()) && !refresh_tip(error)) return false;
    // Works on a copy, so a failed import leaves m_files matching m_tip.
    auto contents = m_files;
    for (const auto& p : posts) {
      const std::string path = journal_path(p.day);
      // Files already known, cached or fetched for an earlier post of this batch, are not asked of
      // git again.
      if (contents.count(path)) continue;
      auto blob = git({"cat-file", "blob", m_tip + ":" + path});
      // A failing cat-file is taken as the file not existing at the tip, so the stream starts it
      // fresh.
      contents[path] = blob.exit_code == 0 ? std::optional<std::string>(blob.out) : std::nullopt;
    }
    // A batch becomes one pack, with no second process to unpack it; git's automatic
    // housekeeping folds the packs together now and then.
    auto import = git({"-c", "fastimport.unpackLimit=0", "fast-import", "--quiet", "--date-format=raw"},
                      journal_import_stream(m_tip, posts, contents));
    if (import.exit_code == 0) {
      m_tip = trim_line(import.out);
      m_files = std::move(contents);
      // Every 50th successful import, such as the 50th and the 100th, runs git's automatic
      // housekeeping.
      if (++m_imports % 50 == 0) git({"gc", "--auto", "--quiet"});
      return true;
    }
    // After five failed attempts, error holds the last import's standard error.
    error = trim_line(import.err);
  }
  // An empty tip forces the next call to read it afresh.
  m_tip.clear();
  return false;
}

std::set<std::int64_t> shared_repo::recorded_post_ids(int depth) {
  std::set<std::int64_t> out;
  // %B prints each whole message, so trailer lines come out as separate lines of the log.
  auto log = git({"log", "-n", std::to_string(depth), "--format=%B", shared_branch});
  std::istringstream lines(log.out);
  std::string line;
  const std::string key = "Team-Post: ";
  while (std::getline(lines, line)) {
    // Only lines starting exactly with "Team-Post: " count; stoll parses leading digits, so
    // "Team-Post: 42 x" gives 42, while a value with no leading number throws and is skipped.
    if (line.compare(0, key.size(), key) != 0) continue;
    try {
      out.insert(std::stoll(line.substr(key.size())));
    } catch (...) {
      // someone else's trailer; not ours
    }
  }
  return out;
}

// The cached list stays as it is; only the next notes() compares generations and rebuilds it.
void shared_repo::changed() {
  std::lock_guard lock(m_notes_mutex);
  ++m_generation;
}

std::shared_ptr<const std::vector<shared_note>> shared_repo::notes() {
  std::lock_guard lock(m_notes_mutex);
  // The cached list is returned as long as no changed() has happened since it was built.
  if (m_notes && m_notes_generation == m_generation) return m_notes;
  const auto seen_generation = m_generation;

  // -z separates entries with NUL, so paths arrive unquoted; only the projects folder is listed.
  auto tree = git({"ls-tree", "-r", "-z", shared_branch, "--", "projects"});
  std::vector<std::pair<std::string, std::string>> files;  // blob id, path
  std::size_t start = 0;
  while (start < tree.out.size()) {
    auto end = tree.out.find('\0', start);
    if (end == std::string::npos) end = tree.out.size();
    const std::string entry = tree.out.substr(start, end - start);
    start = end + 1;
    // "<mode> blob <id>\t<path>"
    const auto tab = entry.find('\t');
    // Assumes a six-character mode such as "100644 blob <id>", so "blob " sits at offset 7 and the
    // id starts at 12; any other entry fails the check and is skipped.
    if (tab == std::string::npos || entry.compare(7, 5, "blob ") != 0) continue;
    const std::string path = entry.substr(tab + 1);
    if (is_note_path(path)) files.emplace_back(entry.substr(12, tab - 12), path);
  }

  std::string wanted;
  for (const auto& [blob, path] : files) {
    // Only blobs not parsed before are fetched; unchanged notes cost no git read.
    if (!m_by_blob.count(blob)) wanted += blob + "\n";
  }
  std::map<std::string, std::shared_ptr<const shared_note>> next;
  if (!wanted.empty()) {
    // cat-file --batch answers each id with "<id> <type> <size>", then the content and a newline;
    // a "<id> missing" line has no blob type and is skipped.
    auto batch = git({"cat-file", "--batch"}, wanted);
    std::size_t at = 0;
    const std::string& out = batch.out;
    std::map<std::string, std::string> contents;
    while (at < out.size()) {
      const auto nl = out.find('\n', at);
      if (nl == std::string::npos) break;
      std::istringstream header(out.substr(at, nl - at));
      std::string id, type;
      std::size_t size = 0;
      header >> id >> type >> size;
      at = nl + 1;
      if (type != "blob") continue;
      contents[id] = out.substr(at, size);
      // The extra byte skips the newline that follows each object's content.
      at += size + 1;
    }
    for (const auto& [blob, path] : files) {
      auto c = contents.find(blob);
      if (c == contents.end()) continue;
      auto parsed = parse_shared_note(path, c->second);
      // A note that fails to parse is kept as a null pointer, so its blob is not fetched again
      // while it stays in the tree.
      next[blob] = parsed ? std::make_shared<const shared_note>(*parsed) : nullptr;
    }
  }
  // Carries over notes parsed earlier and still in the tree; blobs no longer listed drop out of
  // the cache.
  for (const auto& [blob, path] : files) {
    if (auto it = m_by_blob.find(blob); it != m_by_blob.end()) next[blob] = it->second;
  }
  m_by_blob = std::move(next);

  auto list = std::make_shared<std::vector<shared_note>>();
  for (const auto& [blob, note] : m_by_blob) {
    if (note) list->push_back(*note);
  }
  // Newest created first; equal creation times fall back to the id, descending.
  std::sort(list->begin(), list->end(), [](const shared_note& a, const shared_note& b) {
    if (a.created != b.created) return a.created > b.created;
    return a.id > b.id;
  });
  // Callers that hold an earlier list keep it unchanged; it is replaced here, never modified.
  m_notes = std::move(list);
  m_notes_generation = seen_generation;
  return m_notes;
}

}  // namespace sorvanta::hub
