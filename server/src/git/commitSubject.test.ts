import { describe, expect, it } from "vitest";
import { commitSubject } from "./commitSubject";

const titles: Record<string, string> = { "projects/app/notes/20261213-a1b2c3.md": "Importer drops last row" };
const titleOf = (rel: string) => titles[rel];

describe("commitSubject", () => {
  it.each([
    [["journal/2026/2026-12-13.md"], "codex", "codex: journal line in 2026-12-13"],
    [["projects/app/notes/20261213-a1b2c3.md"], "human", "note Importer drops last row"],
    [["projects/app/notes/20261213-ffffff.md"], "human", "note 20261213-ffffff"],
    [
      ["projects/app/notes/20261213-a1b2c3.md", "journal/2026/2026-12-13.md"],
      "claude-code",
      "claude-code: note Importer drops last row, journal line in 2026-12-13",
    ],
    [["library/notes/20261201-000001.md", "library/notes/20261201-000002.md", "library/notes/20261201-000003.md"], "human", "3 notes"],
    [["projects/app/_index.md"], "human", "project app"],
    [[".sorvanta/proposals/p20261213-abcdef.json"], "qwen2.5", "qwen2.5: proposal"],
    [[".sorvanta/cards/reviews-laptop.jsonl"], "human", "card reviews"],
    [["loose.md"], "human", "loose.md"],
    [[], "human", "vault update"],
  ])("%j by %s reads %j", (paths, author, subject) => {
    expect(commitSubject(paths, author, titleOf)).toBe(subject);
  });

  it("stays one short line however many kinds change", () => {
    const paths = Array.from({ length: 30 }, (_, i) => `folder-${i}/some-rather-long-file-name-${i}.txt`);
    const subject = commitSubject(paths, "human");
    expect(subject.length).toBeLessThanOrEqual(80);
    expect(subject).toMatch(/and \d+ more$/);
  });
});
