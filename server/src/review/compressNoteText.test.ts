import { describe, expect, it } from "vitest";
import { parseNote } from "../notes/noteDocument";
import { compressNoteText, keyPointsOf } from "./compressNoteText";

const FRONT = [
  "---",
  "id: 20250319-a1b2c3",
  "type: bug",
  "project: ingest",
  "title: Lost rows under concurrent appends",
  "conclusion: Appends now take a file lock.",
  "status: active",
  "created: 2025-03-19T10:00:00+08:00",
  "updated: 2025-03-19T10:00:00+08:00",
  "by: claude-code",
  "reviewed: false",
  "commit: a1b2c3d",
  "custom: kept as is # a comment",
  "tags:",
  "  - concurrency",
  "---",
].join("\n");

const LONG_BODY = [
  "# Lost rows under concurrent appends",
  "",
  "Appends now take a file lock.",
  "",
  "## Investigation",
  "",
  "We spent the afternoon on this and tried many things before finding the cause.",
  "",
  "- Reproduced with 8 parallel writers",
  "- About 0.3% of rows went missing",
  "  - nested detail that is not a key point",
  "- flock around every append",
  "- Added a regression test",
  "",
  "```sh",
  "- not a point inside code",
  "```",
  "",
  "Closing remarks that go on and on.",
  "",
].join("\n");

describe("compressing a note", () => {
  const updated = "2025-03-20T09:00:00+08:00";
  const result = compressNoteText(`${FRONT}\n${LONG_BODY}`, updated);

  it("keeps title, conclusion and the first three key points", () => {
    const [, body] = (result?.content ?? "").split(/^---$/m).slice(1);
    expect(body).toBe(
      [
        "",
        "# Lost rows under concurrent appends",
        "",
        "Appends now take a file lock.",
        "",
        "- Reproduced with 8 parallel writers",
        "- About 0.3% of rows went missing",
        "- flock around every append",
        "",
      ].join("\n"),
    );
    expect(result?.keyPoints).toHaveLength(3);
  });

  it("marks the note reviewed and keeps every other front-matter member", () => {
    const note = parseNote(result?.content ?? "");
    expect(note).toMatchObject({
      id: "20250319-a1b2c3",
      type: "bug",
      by: "claude-code",
      reviewed: true,
      updated,
      commit: "a1b2c3d",
      tags: ["concurrency"],
      created: "2025-03-19T10:00:00+08:00",
    });
    expect(result?.content).toContain("custom: kept as is # a comment");
  });

  it("gives the same text when compressed twice", () => {
    const again = compressNoteText(result?.content ?? "", updated);
    expect(again?.content).toBe(result?.content);
  });

  it("refuses text that is not a note", () => {
    expect(compressNoteText("# just markdown\n", updated)).toBeNull();
  });
});

describe("key points", () => {
  it.each([
    ["list items win over paragraphs", "Some intro.\n\n* one\n+ two\n1. three\n2) four\n", ["one", "two", "three"]],
    ["paragraphs when there is no list", "# T\n\nC\n\nFirst thought.\nSecond thought.\n", ["First thought.", "Second thought."]],
    ["nothing for a bare note", "# T\n\nC\n", []],
    ["headings and code are skipped", "## Part\n```\ncode\n```\nText.\n", ["Text."]],
  ])("%s", (_name, body, points) => {
    expect(keyPointsOf(body, "T", "C")).toEqual(points);
  });

  it("cuts a long point to one line of at most 200 characters", () => {
    const [point] = keyPointsOf(`- ${"word ".repeat(100)}\n`, "T", "C");
    expect([...point].length).toBe(200);
    expect(point.endsWith("…")).toBe(true);
  });
});
