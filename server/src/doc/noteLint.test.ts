import { describe, expect, it } from "vitest";
import { lintNote } from "./noteLint";

const note = (body: string, front = "id: 20251213-a1b2c3\ntitle: Short\nconclusion: It works") => `---\n${front}\n---\n${body}`;
const known = new Set(["20251213-a1b2c3"]);
const rules = (text: string) => lintNote(text, (id) => known.has(id)).issues.map((i) => i.rule);

describe("note lint", () => {
  it.each([
    ["a well-formed note", note("# Short\n\nIt works.\n\n- a\n- b\n"), []],
    ["no conclusion anywhere", note("# Short\n\n- a\n", "id: x\ntitle: Short"), ["1"]],
    ["conclusion only in the body", note("# Short\n\nIt works.\n", "id: x\ntitle: Short"), []],
    ["a long heading", note(`# ${"长".repeat(61)}\n\nIt works.\n`), ["2"]],
    ["a long conclusion", note("# Short\n", `id: x\ntitle: Short\nconclusion: ${"c".repeat(121)}`), ["3"]],
    ["six key points", note("# Short\n\n- 1\n- 2\n- 3\n- 4\n- 5\n- 6\n"), ["4"]],
    ["nested points do not count", note("# Short\n\n- 1\n  - 1a\n  - 1b\n- 2\n- 3\n- 4\n- 5\n"), []],
    ["a live and a broken link", note("# Short\n\nsee [[20251213-a1b2c3]] and [[20251213-ffffff]]\n"), ["5"]],
    ["no title at all", note("\nIt works.\n", "id: x\nconclusion: ok"), ["6"]],
  ])("%s", (_name, text, expected) => {
    expect(rules(text)).toEqual(expected);
  });

  it("is ok exactly when there are no issues", () => {
    expect(lintNote(note("# Short\n"), () => true)).toEqual({ ok: true, issues: [] });
    expect(lintNote(note("# Short\n\n- 1\n- 2\n- 3\n- 4\n- 5\n- 6\n"), () => true).ok).toBe(false);
  });
});
