/*
 * Checks the vault text formats: journal lines and paths, author handles derived from emails,
 * which paths count as project notes, and how shared notes read their front matter.
 */
#include <gtest/gtest.h>

#include "core/vault_format.h"

namespace sorvanta::hub {
namespace {

TEST(journal_lines, use_the_vault_line_format_with_the_member_as_author) {
  EXPECT_EQ(format_journal_line("09:05", "shared", "ship the WAL change", "ada"),
            "- 09:05 · [shared] ship the WAL change — @ada");
  // The year becomes a folder above the dated file.
  EXPECT_EQ(journal_path("2026-12-13"), "journal/2026/2026-12-13.md");
  struct row {
    const char* email;
    const char* handle;
  };
  // Handles keep letters, dots, underscores and hyphens from the part before '@' and drop '+'. A
  // local part with no usable characters falls back to "member".
  for (const row& r : {row{"ada@example.com", "ada"}, row{"ada.l+team@x.y", "ada.lteam"},
                       row{"李雷@example.com", "member"}, row{"a_b-c@x", "a_b-c"}}) {
    EXPECT_EQ(author_handle(r.email), r.handle) << r.email;
  }
  // A 60-character local part is cut to 40 characters.
  EXPECT_EQ(author_handle(std::string(60, 'x') + "@x").size(), 40u);
}

TEST(note_paths, are_notes_of_a_project) {
  // Only a file directly inside a project's notes folder counts.
  for (const char* yes : {"projects/shared/notes/20261213-a1b2c3.md", "projects/a-b/notes/x.md"}) {
    EXPECT_TRUE(is_note_path(yes)) << yes;
  }
  // Refused in turn: a non-note file, a subfolder, a non-project root, a ".." segment, an empty
  // file stem and a journal file.
  for (const char* no : {"projects/shared/_index.md", "projects/shared/notes/sub/x.md", "library/notes/x.md",
                         "projects/../notes/x.md", "projects/shared/notes/.md", "journal/2026/2026-12-13.md"}) {
    EXPECT_FALSE(is_note_path(no)) << no;
  }
}

TEST(shared_notes, read_their_front_matter) {
  // Double quotes keep a colon inside the title, and a single-quoted value turns a doubled
  // apostrophe into one.
  const auto note = parse_shared_note("projects/shared/notes/20261213-a1b2c3.md",
                                      "---\n"
                                      "id: 20261213-a1b2c3\n"
                                      "type: decision\n"
                                      "title: \"Use WAL: always\"\n"
                                      "conclusion: 'It''s safer'\n"
                                      "created: 2026-12-13T10:00:00+01:00\n"
                                      "by: ada\n"
                                      "tags:\n  - db\n"
                                      "---\n# Use WAL\n\nIt's safer\n");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->id, "20261213-a1b2c3");
  // The project comes from the path, not from the front matter.
  EXPECT_EQ(note->project, "shared");
  EXPECT_EQ(note->title, "Use WAL: always");
  EXPECT_EQ(note->conclusion, "It's safer");
  EXPECT_EQ(note->by, "ada");
  EXPECT_EQ(note->created, "2026-12-13T10:00:00+01:00");
}

TEST(shared_notes, fall_back_to_the_heading_and_refuse_files_without_an_id) {
  // Without a title the first heading is used, and without "by" the author becomes "human".
  const auto note = parse_shared_note("projects/team/notes/n.md", "---\nid: n1\n---\n\n# From the heading\n");
  ASSERT_TRUE(note);
  EXPECT_EQ(note->title, "From the heading");
  EXPECT_EQ(note->project, "team");
  EXPECT_EQ(note->by, "human");
  // Refused: no front matter at all, front matter without an id, and front matter that is never
  // closed.
  EXPECT_FALSE(parse_shared_note("projects/team/notes/n.md", "# no front matter\n"));
  EXPECT_FALSE(parse_shared_note("projects/team/notes/n.md", "---\ntitle: x\n---\n"));
  EXPECT_FALSE(parse_shared_note("projects/team/notes/n.md", "---\nid: x\n"));
}

}  // namespace
}  // namespace sorvanta::hub
