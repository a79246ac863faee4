// SM-2 spaced repetition with the page's four grades. Pure: the schedule of a card is what
// replaying its reviews through `applyGrade` gives, so it never needs to be stored.
import { addDays } from "../vault/clock";
import { GRADES, type Grade, type Schedule } from "@sorvanta/contract/cardRecords";
export type { Schedule };

export { GRADES, type Grade } from "@sorvanta/contract/cardRecords";

/** The SM-2 recall quality of each grade (0–5 scale; below 3 is a lapse). */
export const GRADE_QUALITY: Record<Grade, number> = { again: 1, hard: 3, good: 4, easy: 5 };

export const START_EASE = 2.5;
export const MIN_EASE = 1.3;
/** A card counts as mastered from this interval on. */
export const MASTERED_DAYS = 21;
/**
 * The longest interval, about 100 years. Without a ceiling the interval of a card answered "easy"
 * again and again grows past the last date a Date can hold, and its due day cannot be written.
 */
export const MAX_INTERVAL_DAYS = 36_500;

export const NEW_SCHEDULE: Schedule = { repetitions: 0, intervalDays: 0, easeFactor: START_EASE, dueDay: null, lastReviewDay: null };

export function isGrade(value: unknown): value is Grade {
  return typeof value === "string" && (GRADES as readonly string[]).includes(value);
}

// Two decimals, so replays on any machine give the same figures and the page shows "EF 2.36".
const round2 = (x: number) => Math.round(x * 100) / 100;

/** The schedule after grading the card on local day `day`. */
export function applyGrade(before: Schedule, grade: Grade, day: string): Schedule {
  const q = GRADE_QUALITY[grade];
  // SM-2's ease update: +0.1 for "easy", 0 for "good", −0.14 for "hard", −0.54 for "again".
  const easeFactor = Math.max(MIN_EASE, round2(before.easeFactor + (0.1 - (5 - q) * (0.08 + (5 - q) * 0.02))));
  let repetitions: number;
  let intervalDays: number;
  if (q < 3) {
    repetitions = 0;
    intervalDays = 1;
  } else {
    repetitions = before.repetitions + 1;
    const grown = repetitions === 1 ? 1 : repetitions === 2 ? 6 : Math.round(before.intervalDays * easeFactor);
    intervalDays = Math.min(MAX_INTERVAL_DAYS, Math.max(1, grown));
  }
  return { repetitions, intervalDays, easeFactor, dueDay: addDays(day, intervalDays), lastReviewDay: day };
}
