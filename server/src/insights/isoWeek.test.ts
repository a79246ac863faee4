import { describe, expect, it } from "vitest";
import { isoWeekOf } from "./isoWeek";

describe("isoWeekOf", () => {
  it.each([
    ["2026-12-13", "2026-W50", "2026-12-07", "2026-12-13"],
    ["2026-01-01", "2026-W01", "2025-12-29", "2026-01-04"],
    ["2027-01-01", "2026-W53", "2026-12-28", "2027-01-03"],
    ["2024-12-30", "2025-W01", "2024-12-30", "2025-01-05"],
  ])("%s lies in %s (%s – %s)", (day, label, monday, sunday) => {
    expect(isoWeekOf(day)).toEqual({ label, monday, sunday });
  });
});
