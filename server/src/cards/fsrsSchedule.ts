// FSRS scheduling with ts-fsrs, in whole local days like SM-2. Pure, as sm2.ts: a card's schedule
// is what replaying its reviews through `applyFsrsGrade` gives. The memory state (stability and
// difficulty) comes from ts-fsrs's `next_state`, the interval from its `next_interval` for the
// desired retention; no learning steps in minutes and no fuzz, so a replay on any device gives the
// same days.
import { FSRSAlgorithm, Rating, default_w, type FSRSState } from "ts-fsrs";
import { SCHEDULERS, type Grade, type Schedule, type SchedulerName } from "@sorvanta/contract/cardRecords";
import { addDays, daysBetween } from "../vault/clock";
import { MAX_INTERVAL_DAYS, START_EASE } from "./sm2";

export const FSRS_DEFAULT_W: readonly number[] = default_w;

export const FSRS_RATING: Record<Grade, Rating.Again | Rating.Hard | Rating.Good | Rating.Easy> = {
  again: Rating.Again,
  hard: Rating.Hard,
  good: Rating.Good,
  easy: Rating.Easy,
};

export function isSchedulerName(value: unknown): value is SchedulerName {
  return typeof value === "string" && (SCHEDULERS as readonly string[]).includes(value);
}

/** ts-fsrs's algorithm for parameters `w`, counting in whole days (no same-day steps, no fuzz). */
export function fsrsAlgorithm(w: readonly number[], desiredRetention = 0.9): FSRSAlgorithm {
  return new FSRSAlgorithm({
    w: [...w],
    request_retention: desiredRetention,
    maximum_interval: MAX_INTERVAL_DAYS,
    enable_fuzz: false,
    enable_short_term: false,
    learning_steps: [],
    relearning_steps: [],
  });
}

/** The memory state a schedule carries; null for a card never reviewed under FSRS. */
export function memoryOf(schedule: Schedule): FSRSState | null {
  if (schedule.lastReviewDay === null || schedule.stability === undefined || schedule.difficulty === undefined) return null;
  return { stability: schedule.stability, difficulty: schedule.difficulty };
}

/** Days from the last review to `day`; a clock that went backwards counts as the same day. */
export function elapsedDays(schedule: Schedule, day: string): number {
  return schedule.lastReviewDay === null ? 0 : Math.max(0, daysBetween(schedule.lastReviewDay, day));
}

/** The schedule after grading the card on local day `day`. */
export function applyFsrsGrade(algorithm: FSRSAlgorithm, before: Schedule, grade: Grade, day: string): Schedule {
  const memory = memoryOf(before);
  const elapsed = elapsedDays(before, day);
  const next = algorithm.next_state(memory, elapsed, FSRS_RATING[grade]);
  const intervalDays = algorithm.next_interval(next.stability, elapsed);
  return {
    repetitions: grade === "again" ? 0 : before.repetitions + 1,
    intervalDays,
    easeFactor: START_EASE,
    stability: next.stability,
    difficulty: next.difficulty,
    // Throws (and the replay skips the review) when `day` is no date, as SM-2 does.
    dueDay: addDays(day, intervalDays),
    lastReviewDay: day,
  };
}
