import { describe, expect, it } from "vitest";
import { FIXTURE_NOW, createdDaysAgo, fixtureNotes } from "../../test/search/fixtureNotes";
import { buildTimeline } from "./buildTimeline";
import type { TimelineFilters, TimelineJournalLine } from "./types";

const day = (daysAgo: number): string => createdDaysAgo(daysAgo).slice(0, 10);

function line(daysAgo: number, time: string, symbol: string, project: string, author = "human"): TimelineJournalLine {
  return { date: day(daysAgo), time, symbol, project, text: `${symbol} in ${project}`, author };
}

const JOURNALS: TimelineJournalLine[] = [
  line(0, "09:00", "·", "ingest"),
  line(0, "11:30", "🐞", "trainer", "claude-code"),
  line(1, "08:15", "⚖️", "webapp"),
  line(1, "08:20", "⚖", "webapp"),
  line(2, "17:00", "✓", "infra", "codex"),
  line(200, "10:00", "·", "ancient"),
];

const timeline = (filters: TimelineFilters = {}) => buildTimeline({ notes: fixtureNotes(), journals: JOURNALS }, filters, FIXTURE_NOW);

describe("timeline", () => {
  it("counts notes and journal lines per day over the last 112 days", () => {
    const { heatmap } = timeline();
    expect(heatmap[day(0)]).toBe(4); // n07, n25 and two lines
    expect(heatmap[day(1)]).toBe(3); // n05 and two lines
    expect(heatmap[day(100)]).toBe(1); // n32
    expect(heatmap[day(200)]).toBeUndefined();
    expect(Object.keys(heatmap).every((d) => d >= day(111) && d <= day(0))).toBe(true);
  });

  it("lists notes and lines newest first, each as the page reads it", () => {
    const data = timeline();
    expect(data.notes.slice(0, 3).map((n) => n.id)).toEqual(["n25", "n07", "n05"]);
    expect(data.notes[0]).toEqual({
      id: "n25",
      type: "log",
      project: "ingest",
      created: createdDaysAgo(0),
      title: "Ran the nightly ingest backfill",
      conclusion: "Backfilled three days of records without errors.",
      by: "claude-code",
      status: "active",
    });
    expect(data.journals.map((j) => `${j.date} ${j.time}`)).toEqual([
      `${day(0)} 11:30`,
      `${day(0)} 09:00`,
      `${day(1)} 08:20`,
      `${day(1)} 08:15`,
      `${day(2)} 17:00`,
    ]);
  });

  it("offers every project, author and recorded commit as facets", () => {
    expect(timeline({ project: "webapp" }).facets).toEqual({
      projects: ["infra", "ingest", "library", "trainer", "webapp"],
      agents: ["claude-code", "codex", "cursor", "human"],
      commits: ["9f8e7d6c5b", "a1b2c3d4e5"],
    });
  });

  it.each([
    [{ project: "webapp" }, ["n09", "n10", "n21", "n30", "n26", "n08", "n17"], 2],
    [{ type: "decision" }, ["n09", "n29", "n28", "n03", "n22", "n12"], 2],
    [{ type: "bug" }, ["n07", "n08", "n24", "n01", "n18", "n17", "n02", "n32"], 1],
    [{ agent: "cl" }, ["n25", "n07", "n28", "n01"], 1],
    [{ commit: "9F8E" }, ["n07"], 0],
    [{ project: "trainer", type: "bug", agent: "claude-code" }, ["n07"], 1],
    [{ since: day(1), until: day(1) }, ["n05"], 2],
    [{ since: day(150), until: day(150) }, [], 0],
    [{ since: day(200), until: day(200) }, [], 1],
  ] as [TimelineFilters, string[], number][])("with %o", (filters, noteIds, journalCount) => {
    const data = timeline(filters);
    expect(data.notes.map((n) => n.id).sort()).toEqual([...noteIds].sort());
    expect(data.journals).toHaveLength(journalCount);
  });

  it("keeps the other days in the heatmap while one day is chosen", () => {
    const all = timeline({ type: "bug" });
    const chosen = timeline({ type: "bug", since: day(0), until: day(0) });
    expect(chosen.heatmap).toEqual(all.heatmap);
    expect(all.heatmap[day(0)]).toBe(2); // n07 and the 🐞 line
    expect(all.heatmap[day(1)]).toBeUndefined();
  });

  it("answers an empty vault with empty lists", () => {
    expect(buildTimeline({ notes: [], journals: [] }, {}, FIXTURE_NOW)).toEqual({
      heatmap: {},
      facets: { projects: [], agents: [], commits: [] },
      notes: [],
      journals: [],
    });
  });
});
