#pragma once
// The shared repository is a vault: journal lines in journal/YYYY/YYYY-MM-DD.md and notes in
// projects/<project>/notes/<id>.md with front matter. These functions write and read those forms.
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta::hub {

// `- HH:MM · [project] text — @handle`, the vault's journal line with its author mark.
std::string format_journal_line(std::string_view time, std::string_view project, std::string_view text,
                                std::string_view handle);

// The author mark of a member: the e-mail's local part reduced to letters, digits, '.', '_'
// and '-' (what the journal line allows), at most 40 characters; "member" when nothing is left.
std::string author_handle(std::string_view email);

// journal/YYYY/YYYY-MM-DD.md for a day written YYYY-MM-DD.
std::string journal_path(std::string_view day);

struct shared_note {
  std::string id;
  std::string project;
  std::string title;
  std::string conclusion;
  std::string by;
  std::string created;  // ISO 8601 as written; orders the feed
};

// True for projects/<project>/notes/<name>.md.
bool is_note_path(std::string_view path);

// A note file's fields; nothing when it has no front matter with an id.
std::optional<shared_note> parse_shared_note(std::string_view path, std::string_view content);

}  // namespace sorvanta::hub
