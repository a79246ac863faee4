import { describe, expect, it } from "vitest";
import { parseNote } from "../notes/noteDocument";
import { applyReply, needsWeeklySummary, noteTasks } from "./queueTasks";

const NOTE = `---
id: 20261213-a1b2c3
type: bug
title: Importer drops last row
conclusion: ${"The importer loses the final row because the loop stops one short of the end of the buffer when it is full".padEnd(130, ".")}
---
# Importer drops last row

${"The importer loses the final row because the loop stops one short of the end of the buffer when it is full".padEnd(130, ".")}

- loop bound
`;

describe("queue tasks", () => {
  const note = parseNote(NOTE)!;

  it("asks for a cue and a tighter conclusion where the note lacks them", () => {
    expect(noteTasks(note)).toEqual(["cue", "conclusion"]);
    expect(noteTasks({ ...note, cue: "Why?", conclusion: "Short." })).toEqual([]);
    expect(noteTasks({ ...note, status: "superseded" })).toEqual([]);
  });

  it("puts a cue into the front matter and leaves the rest alone", () => {
    const out = applyReply("cue", NOTE, note, '"Why does the importer lose its last row?"\n');
    expect(out).toContain("cue: Why does the importer lose its last row?");
    expect(out.slice(out.indexOf("# Importer"))).toBe(NOTE.slice(NOTE.indexOf("# Importer")));
  });

  it("replaces the conclusion in the front matter and in the body", () => {
    const out = applyReply("conclusion", NOTE, note, "The loop stops one row early.");
    expect(parseNote(out)!.conclusion).toBe("The loop stops one row early.");
    expect(out).toContain("\n\nThe loop stops one row early.\n\n- loop bound");
    expect(() => applyReply("conclusion", NOTE, note, "x".repeat(121))).toThrow(/longer than 120/);
  });

  it("adds a summary under a weekly report's heading", () => {
    const report = "# Weekly report 2026-W50\n\n## Notes\n- a\n";
    expect(needsWeeklySummary("work/weekly-2026-W50.md", report)).toBe(true);
    const out = applyReply("weekly-summary", report, null, "A calm week.\nMostly fixes.");
    expect(out).toBe("# Weekly report 2026-W50\n\n## Summary\n\nA calm week. Mostly fixes.\n\n## Notes\n- a\n");
    expect(needsWeeklySummary("work/weekly-2026-W50.md", out)).toBe(false);
    expect(needsWeeklySummary("work/plan.md", report)).toBe(false);
  });
});
