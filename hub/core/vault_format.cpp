/*
 * Writes and reads the vault's text forms: journal lines, journal paths, author handles and note
 * files. parse_shared_note splits the content into lines and requires front matter opened and
 * closed by '---'. It takes known keys from top-level "key: value" lines through scalar. Missing
 * project, title and author then come from the path, the first '# ' heading in the body, and
 * defaults.
 */
#include "vault_format.h"

#include <vector>

#include "requests.h"

namespace sorvanta::hub {
namespace {

// Also drops a trailing '\r', so a CRLF line "---\r" compares equal to "---".
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// A plain or quoted scalar of simple front matter.
std::string scalar(std::string_view raw) {
  raw = trim(raw);
  if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') {
    std::string out;
    raw = raw.substr(1, raw.size() - 2);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      out += raw[i];
      if (raw[i] == '\'' && i + 1 < raw.size() && raw[i + 1] == '\'') ++i;
    }
    return out;
  }
  if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
    std::string out;
    raw = raw.substr(1, raw.size() - 2);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) {
        const char n = raw[++i];
        out += n == 'n' ? ' ' : n == 't' ? ' ' : n;
      } else {
        out += raw[i];
      }
    }
    return out;
  }
  return std::string(raw);
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Because of `<=`, a trailing newline yields a final empty line and empty text yields one empty
  // line. "a\n" gives "a" and "".
  while (start <= text.size()) {
    const auto end = text.find('\n', start);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string format_journal_line(std::string_view time, std::string_view project, std::string_view text,
                                std::string_view handle) {
  std::string line = "- ";
  // Nothing is checked here; callers pass values already checked. Example: "- 09:30 · [shared]
  // done — @dev".
  line.append(time).append(" · [").append(project).append("] ").append(text);
  line.append(" — @").append(handle);
  return line;
}

std::string author_handle(std::string_view email) {
  std::string out;
  // Without an '@', the whole text is used. Disallowed characters are dropped, not replaced:
  // "j.o+x@h" gives "j.ox".
  for (char c : email.substr(0, email.find('@'))) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (ok) out += c;
    if (out.size() == 40) break;
  }
  return out.empty() ? "member" : out;
}

std::string journal_path(std::string_view day) {
  std::string out = "journal/";
  // The year folder is the day's first four characters; the day's shape is not checked here.
  out.append(day.substr(0, 4)).append("/").append(day).append(".md");
  return out;
}

bool is_note_path(std::string_view path) {
  constexpr std::string_view head = "projects/";
  if (path.substr(0, head.size()) != head) return false;
  path.remove_prefix(head.size());
  const auto slash = path.find('/');
  // The project segment must pass is_project_name, so "projects/a b/notes/x.md" is refused.
  if (slash == std::string_view::npos || !is_project_name(path.substr(0, slash))) return false;
  path.remove_prefix(slash + 1);
  constexpr std::string_view notes = "notes/";
  if (path.substr(0, notes.size()) != notes) return false;
  path.remove_prefix(notes.size());
  // A non-empty name ending in ".md" with no subfolder: "x.md" passes, while ".md" and "sub/x.md"
  // do not.
  return path.size() > 3 && path.find('/') == std::string_view::npos && path.substr(path.size() - 3) == ".md";
}

std::optional<shared_note> parse_shared_note(std::string_view path, std::string_view content) {
  const auto lines = lines_of(content);
  if (lines.empty() || trim(lines[0]) != "---") return std::nullopt;
  shared_note note;
  std::size_t i = 1;
  bool closed = false;
  for (; i < lines.size(); ++i) {
    const auto line = lines[i];
    if (trim(line) == "---") {
      closed = true;
      ++i;
      break;
    }
    // Skips blank, indented, list and comment lines, so only top-level keys are read. A repeated
    // key overwrites the earlier value.
    if (line.empty() || line.front() == ' ' || line.front() == '-' || line.front() == '#') continue;
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const auto key = trim(line.substr(0, colon));
    const auto value = line.substr(colon + 1);
    if (key == "id")
      note.id = scalar(value);
    else if (key == "project")
      note.project = scalar(value);
    else if (key == "title")
      note.title = scalar(value);
    else if (key == "conclusion")
      note.conclusion = scalar(value);
    else if (key == "by")
      note.by = scalar(value);
    else if (key == "created")
      note.created = scalar(value);
  }
  // Front matter that is never closed, or an empty or missing id, gives nothing.
  if (!closed || note.id.empty()) return std::nullopt;
  if (note.project.empty()) {
    // Relies on the path starting with "projects/", as is_note_path checks. The project is the
    // next path segment.
    const auto rest = path.substr(std::string_view("projects/").size());
    note.project = std::string(rest.substr(0, rest.find('/')));
  }
  if (note.title.empty()) {
    // The heading search starts just after the closing '---', so only the body is searched.
    for (; i < lines.size(); ++i) {
      const auto line = trim(lines[i]);
      if (line.substr(0, 2) == "# ") {
        note.title = std::string(trim(line.substr(2)));
        break;
      }
    }
  }
  if (note.title.empty()) note.title = note.id;
  if (note.by.empty()) note.by = "human";
  return note;
}

}  // namespace sorvanta::hub
