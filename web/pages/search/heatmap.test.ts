import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { HEATMAP_DAYS, heatLevel, heatmapCells, localDay } from "./heatmap";

describe("heatLevel", () => {
  it.each([
    [0, 0],
    [1, 1],
    [2, 2],
    [3, 2],
    [4, 3],
    [9, 3],
  ])("count %i gives level %i", (count, level) => {
    expect(heatLevel(count)).toBe(level);
  });
});

/** The calendar day after a YYYY-MM-DD day, worked out in UTC so no zone can blur it. */
function nextDay(day: string): string {
  const [y, m, d] = day.split("-").map(Number);
  return new Date(Date.UTC(y, m - 1, d + 1)).toISOString().slice(0, 10);
}

describe("heatmapCells in Europe/Berlin", () => {
  const savedZone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = "Europe/Berlin";
  });
  afterAll(() => {
    process.env.TZ = savedZone;
  });

  it.each([
    { name: "just after midnight", now: [2025, 5, 15, 0, 0, 1], today: "2025-06-15", oldest: "2025-02-24" },
    { name: "just before midnight", now: [2025, 5, 15, 23, 59, 59], today: "2025-06-15", oldest: "2025-02-24" },
    { name: "late on the day clocks go back", now: [2025, 9, 26, 23, 30, 0], today: "2025-10-26", oldest: "2025-07-07" },
    { name: "early on the day after clocks go back", now: [2025, 9, 27, 0, 30, 0], today: "2025-10-27", oldest: "2025-07-08" },
    { name: "just after midnight after clocks go forward", now: [2025, 2, 31, 0, 30, 0], today: "2025-03-31", oldest: "2024-12-10" },
    { name: "on the day clocks go forward", now: [2025, 2, 30, 3, 0, 0], today: "2025-03-30", oldest: "2024-12-09" },
    { name: "across a leap day", now: [2024, 2, 1, 0, 15, 0], today: "2024-03-01", oldest: "2023-11-11" },
  ])("$name: 112 consecutive days ending today", ({ now, today, oldest }) => {
    const [y, mo, d, h, mi, s] = now;
    const cells = heatmapCells(new Date(y, mo, d, h, mi, s));
    expect(cells).toHaveLength(HEATMAP_DAYS);
    expect(cells[HEATMAP_DAYS - 1].day).toBe(today);
    expect(cells[0].day).toBe(oldest);
    for (let i = 1; i < cells.length; i += 1) expect(cells[i].day).toBe(nextDay(cells[i - 1].day));
  });

  it("counts come from the map (missing days count 0) and the last three days take levels 1, 2, 3", () => {
    const now = new Date(2025, 9, 27, 0, 30);
    const cells = heatmapCells(now, { "2025-10-27": 1, "2025-10-26": 3, "2025-10-25": 9, "2025-07-08": 4 });
    expect(cells.slice(-3).map((c) => [c.day, c.count, c.level])).toEqual([
      ["2025-10-25", 9, 3],
      ["2025-10-26", 3, 2],
      ["2025-10-27", 1, 1],
    ]);
    expect(cells[0]).toEqual({ day: "2025-07-08", count: 4, level: 3 });
    expect(cells.filter((c) => c.count === 0)).toHaveLength(HEATMAP_DAYS - 4);
  });

  it("localDay pads month and day", () => {
    expect(localDay(new Date(2025, 0, 5, 12))).toBe("2025-01-05");
  });
});
