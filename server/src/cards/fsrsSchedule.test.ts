import { describe, expect, it } from "vitest";
import { applyFsrsGrade, FSRS_DEFAULT_W, fsrsAlgorithm } from "./fsrsSchedule";
import { replayReviews, type ReviewEntry } from "./reviewLog";
import { currentSetting, DEFAULT_SETTING, parseSettingLog, type SettingEntry } from "./schedulerSetting";
import { applyGrade, NEW_SCHEDULE, type Grade, type Schedule } from "./sm2";

const fsrs = fsrsAlgorithm(FSRS_DEFAULT_W, 0.9);
const withFsrs = (before: Schedule, grade: Grade, day: string) => applyFsrsGrade(fsrs, before, grade, day);

const entry = (device: string, at: string, noteId: string, rating: Grade): ReviewEntry => ({
  device,
  at,
  day: at.slice(0, 10),
  noteId,
  rating,
});

// Two devices reviewing the same cards offline; each review on the day the card was due.
const laptop = [
  entry("laptop", "2026-03-01T08:00:00.000Z", "a", "good"),
  entry("laptop", "2026-03-20T08:00:00.000Z", "a", "again"),
  entry("laptop", "2026-03-08T09:00:00.000Z", "b", "easy"),
  entry("laptop", "2026-04-02T09:00:00.000Z", "c", "hard"),
];
const phone = [
  entry("phone", "2026-03-04T07:00:00.000Z", "a", "good"),
  entry("phone", "2026-03-08T09:00:00.000Z", "b", "hard"),
  entry("phone", "2026-03-21T10:00:00.000Z", "a", "good"),
  entry("phone", "2026-03-30T10:00:00.000Z", "b", "good"),
];

describe("the FSRS schedule", () => {
  it("is one schedule for two devices' merged logs, whatever order the files and lines come in", () => {
    const reference = Object.fromEntries(replayReviews([...laptop, ...phone], withFsrs).schedules);
    for (const order of [
      [...phone, ...laptop],
      [...laptop, ...phone].reverse(),
      [laptop[3], phone[2], laptop[0], phone[0], laptop[2], phone[3], laptop[1], phone[1]],
    ])
      expect(Object.fromEntries(replayReviews(order, withFsrs).schedules)).toEqual(reference);
    // Every review of both devices counts: a lapsed (L) then recalled (P) the next day.
    expect(reference.a).toMatchObject({ repetitions: 1, lastReviewDay: "2026-03-21" });
    expect(reference.b).toMatchObject({ repetitions: 3, lastReviewDay: "2026-03-30" });
  });

  it("leaves SM-2's schedule of the same log untouched: the scheduler is a way of replaying, not part of the log", () => {
    const all = [...laptop, ...phone];
    const sm2Before = Object.fromEntries(replayReviews(all).schedules);
    replayReviews(all, withFsrs);
    expect(Object.fromEntries(replayReviews(all, applyGrade).schedules)).toEqual(sm2Before);
  });

  it("grows intervals with successes, shrinks them after a lapse, and shortens them for a higher retention", () => {
    const run = (grades: Grade[], retention = 0.9) => {
      const algorithm = fsrsAlgorithm(FSRS_DEFAULT_W, retention);
      let day = "2026-01-01";
      let s: Schedule = NEW_SCHEDULE;
      for (const g of grades) {
        s = applyFsrsGrade(algorithm, s, g, day);
        day = s.dueDay!;
      }
      return s;
    };
    const good4 = run(["good", "good", "good", "good"]);
    expect(run(["good"]).intervalDays).toBeLessThan(run(["good", "good"]).intervalDays);
    expect(run(["good", "good"]).intervalDays).toBeLessThan(good4.intervalDays);
    const lapsed = run(["good", "good", "good", "good", "again"]);
    expect(lapsed.intervalDays).toBeLessThan(good4.intervalDays);
    expect(lapsed.stability!).toBeLessThan(good4.stability!);
    expect(lapsed.difficulty!).toBeGreaterThan(good4.difficulty!);
    expect(run(["good", "good", "good"], 0.95).intervalDays).toBeLessThan(run(["good", "good", "good"], 0.8).intervalDays);
    // Same-day or clock-skewed reviews never give a negative gap or a due day in the past.
    const skewed = applyFsrsGrade(fsrs, good4, "good", "2025-12-01");
    expect(skewed.dueDay! > "2025-12-01").toBe(true);
    expect(() => applyFsrsGrade(fsrs, good4, "good", "not-a-day")).toThrow();
  });
});

describe("the scheduler setting of a vault", () => {
  const change = (device: string, at: string, scheduler: "sm2" | "fsrs", desiredRetention = 0.9): SettingEntry => ({
    device,
    at,
    scheduler,
    desiredRetention,
  });

  it.each<[string, SettingEntry[], ReturnType<typeof currentSetting>]>([
    ["no change: SM-2 at 0.9", [], DEFAULT_SETTING],
    [
      "the latest change of any device",
      [change("phone", "2026-03-02T00:00:00Z", "fsrs", 0.85), change("laptop", "2026-03-01T00:00:00Z", "sm2")],
      { scheduler: "fsrs", desiredRetention: 0.85 },
    ],
    [
      "the same instant on two devices: the larger device id, in any order",
      [change("zz", "2026-03-01T00:00:00Z", "fsrs"), change("aa", "2026-03-01T00:00:00Z", "sm2")],
      { scheduler: "fsrs", desiredRetention: 0.9 },
    ],
    [
      "switched back: the later line of one device",
      [change("aa", "2026-03-01T00:00:00Z", "fsrs"), change("aa", "2026-03-03T00:00:00Z", "sm2")],
      { scheduler: "sm2", desiredRetention: 0.9 },
    ],
  ])("%s", (_name, entries, expected) => {
    expect(currentSetting(entries)).toEqual(expected);
    expect(currentSetting([...entries].reverse())).toEqual(expected);
  });

  it("skips lines cut short or out of range", () => {
    const text = [
      '{"at":"2026-03-01T00:00:00Z","scheduler":"fsrs","desiredRetention":0.9}',
      '{"at":"2026-03-02T00:00:00Z","scheduler":"fsrs","desiredRetention":1.5}',
      '{"at":"2026-03-03T00:00:00Z","scheduler":"leitner","desiredRetention":0.9}',
      '{"at":"2026-03-04T00:00:00Z","scheduler":"sm',
    ].join("\n");
    expect(parseSettingLog(text, "aa")).toEqual([change("aa", "2026-03-01T00:00:00Z", "fsrs")]);
  });
});
