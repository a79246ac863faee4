import { describe, expect, it } from "vitest";
import { applyGrade, MAX_INTERVAL_DAYS, NEW_SCHEDULE, type Grade, type Schedule } from "./sm2";

function run(grades: Grade[], day = "2026-03-01"): Schedule {
  return grades.reduce((s, g) => applyGrade(s, g, day), NEW_SCHEDULE);
}

describe("SM-2 schedule from a sequence of grades", () => {
  it.each<[string, Grade[], { repetitions: number; intervalDays: number; easeFactor: number }]>([
    ["good once", ["good"], { repetitions: 1, intervalDays: 1, easeFactor: 2.5 }],
    ["good twice", ["good", "good"], { repetitions: 2, intervalDays: 6, easeFactor: 2.5 }],
    ["good three times", ["good", "good", "good"], { repetitions: 3, intervalDays: 15, easeFactor: 2.5 }],
    ["good four times (mastered)", ["good", "good", "good", "good"], { repetitions: 4, intervalDays: 38, easeFactor: 2.5 }],
    ["easy raises the ease", ["easy", "easy", "easy"], { repetitions: 3, intervalDays: 17, easeFactor: 2.8 }],
    ["hard lowers the ease but advances", ["hard", "hard", "hard"], { repetitions: 3, intervalDays: 12, easeFactor: 2.08 }],
    [
      "again restarts at one day and lowers the ease",
      ["good", "good", "good", "again"],
      { repetitions: 0, intervalDays: 1, easeFactor: 1.96 },
    ],
    ["again never takes the ease below 1.3", ["again", "again", "again"], { repetitions: 0, intervalDays: 1, easeFactor: 1.3 }],
    [
      "after a lapse the steps start again",
      ["good", "good", "good", "again", "good", "good"],
      { repetitions: 2, intervalDays: 6, easeFactor: 1.96 },
    ],
    [
      "third step after a lapse uses the lowered ease",
      ["again", "good", "good", "good"],
      { repetitions: 3, intervalDays: 12, easeFactor: 1.96 },
    ],
  ])("%s", (_name, grades, expected) => {
    expect(run(grades)).toMatchObject(expected);
  });

  it("keeps the interval within about 100 years however often a card is answered easy", () => {
    const after = run(Array<Grade>(200).fill("easy"));
    expect(after.intervalDays).toBe(MAX_INTERVAL_DAYS);
    expect(after.dueDay).toMatch(/^\d{4}-\d{2}-\d{2}$/);
  });

  it("puts the next review the interval's days after the review day, across a month end", () => {
    expect(run(["good", "good"], "2026-01-28")).toMatchObject({ dueDay: "2026-02-03", lastReviewDay: "2026-01-28" });
  });
});
