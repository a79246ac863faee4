import { describe, expect, it } from "vitest";
import { parseReviewLog, replayReviews, type ReviewEntry } from "./reviewLog";

const entry = (device: string, at: string, noteId: string, rating: ReviewEntry["rating"]): ReviewEntry => ({
  device,
  at,
  day: at.slice(0, 10),
  noteId,
  rating,
});

// Two devices reviewing the same cards offline on different days.
const laptop = [
  entry("laptop", "2026-03-01T08:00:00.000Z", "20260101-aaaaaa", "good"),
  entry("laptop", "2026-03-07T08:00:00.000Z", "20260101-aaaaaa", "again"),
  entry("laptop", "2026-03-08T09:00:00.000Z", "20260101-bbbbbb", "easy"),
];
const phone = [
  entry("phone", "2026-03-02T07:00:00.000Z", "20260101-aaaaaa", "good"),
  entry("phone", "2026-03-08T09:00:00.000Z", "20260101-bbbbbb", "hard"),
  entry("phone", "2026-03-09T10:00:00.000Z", "20260101-aaaaaa", "easy"),
];

function shuffled<T>(items: T[], seed: number): T[] {
  const out = [...items];
  let s = seed;
  for (let i = out.length - 1; i > 0; i--) {
    s = (s * 1103515245 + 12345) % 2 ** 31;
    const j = s % (i + 1);
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

describe("replaying the review logs of two devices", () => {
  const reference = replayReviews([...laptop, ...phone]);

  it("gives one schedule whatever order the entries and files come in", () => {
    const orders = [
      [...phone, ...laptop],
      [...laptop].reverse().concat([...phone].reverse()),
      ...[1, 2, 3, 4, 5, 6, 7, 8].map((seed) => shuffled([...laptop, ...phone], seed)),
    ];
    for (const order of orders) {
      const replay = replayReviews(order);
      expect(Object.fromEntries(replay.schedules)).toEqual(Object.fromEntries(reference.schedules));
      expect(Object.fromEntries(replay.firstReviewDay)).toEqual(Object.fromEntries(reference.firstReviewDay));
    }
  });

  it("loses no review: each card counts the reviews of both devices in time order", () => {
    // a: good (L), good (P), again (L), easy (P) → after the lapse one success.
    expect(reference.schedules.get("20260101-aaaaaa")).toMatchObject({
      repetitions: 1,
      intervalDays: 1,
      easeFactor: 2.06,
      dueDay: "2026-03-10",
    });
    // b: two reviews in the same second on two devices: the device name decides, the same everywhere.
    expect(reference.schedules.get("20260101-bbbbbb")).toMatchObject({ repetitions: 2, easeFactor: 2.46 });
    expect([...reference.reviewedOn.get("2026-03-08")!].sort()).toEqual(["20260101-bbbbbb"]);
  });
});

describe("parseReviewLog", () => {
  it("skips lines cut short or not reviews, and keeps the rest", () => {
    const text = [
      JSON.stringify(laptop[0]),
      '{"at":"2026-03-01T08:00:00.000Z","day":"2026-03-01","noteId":"x","rating":"go',
      JSON.stringify({ ...laptop[1], rating: "meh" }),
      "",
      JSON.stringify(laptop[2]),
    ].join("\n");
    expect(parseReviewLog(text, "laptop")).toEqual([laptop[0], laptop[2]]);
  });
});
