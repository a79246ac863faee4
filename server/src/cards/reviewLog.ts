// The review log: one append-only JSON-lines file per device under .sorvanta/cards/. Devices never
// write each other's files, and git merges appends to one file as a union, so reviews made offline
// on two machines all survive a sync. The schedule is rebuilt by replaying every file's entries.
import { appendLocked } from "../vault/lockedAppend";
import { applyGrade, isGrade, NEW_SCHEDULE, type Grade, type Schedule } from "./sm2";

/** One scheduler's step: a card's schedule after a grade on a local day. Pure. */
export type ApplyGrade = (before: Schedule, grade: Grade, day: string) => Schedule;

export const CARDS_DIR = ".sorvanta/cards";
const LOG_NAME = /^reviews-([A-Za-z0-9_-]{1,64})\.jsonl$/;

export const reviewLogPath = (deviceId: string) => `${CARDS_DIR}/reviews-${deviceId}.jsonl`;

export interface ReviewEntry {
  /** When, as an ISO 8601 UTC instant with milliseconds: the replay order. */
  at: string;
  /** The reviewer's local day, which the schedule counts in. */
  day: string;
  noteId: string;
  rating: Grade;
  device: string;
}

/** Reads one log file's entries; lines that are not whole, valid entries are skipped. */
export function parseReviewLog(text: string, device: string): ReviewEntry[] {
  const out: ReviewEntry[] = [];
  for (const line of text.split("\n")) {
    if (line.trim() === "") continue;
    try {
      const e = JSON.parse(line) as Partial<ReviewEntry>;
      if (typeof e.at !== "string" || Number.isNaN(Date.parse(e.at))) continue;
      if (typeof e.day !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(e.day)) continue;
      if (typeof e.noteId !== "string" || !isGrade(e.rating)) continue;
      out.push({ at: e.at, day: e.day, noteId: e.noteId, rating: e.rating, device: typeof e.device === "string" ? e.device : device });
    } catch {
      // A line cut short by a crash, or a merge artefact: it never was a review.
    }
  }
  return out;
}

export interface ReplayResult {
  schedules: Map<string, Schedule>;
  /** Local day of each card's first review: how many new cards a day has introduced. */
  firstReviewDay: Map<string, string>;
  /** Cards reviewed per local day. */
  reviewedOn: Map<string, Set<string>>;
  /** Entries that could not be applied (a day that is no date): left out, so one card's record never breaks the rest. */
  skipped: ReviewEntry[];
}

const byTime = (a: Timed, b: Timed) => {
  if (a.t !== b.t) return a.t - b.t;
  if (a.device !== b.device) return a.device < b.device ? -1 : 1;
  if (a.noteId !== b.noteId) return a.noteId < b.noteId ? -1 : 1;
  return a.rating < b.rating ? -1 : a.rating > b.rating ? 1 : 0;
};

type Timed = ReviewEntry & { t: number };

/** Reviews in replay order: by time, then device, note and grade, whatever order they come in. */
export function orderedReviews(entries: readonly ReviewEntry[]): ReviewEntry[] {
  // The sort is stable, so entries equal in every field keep their order and give the same result.
  return entries.map((e) => Object.assign({ t: Date.parse(e.at) }, e)).sort(byTime);
}

/** Replays reviews in time order (whatever order they come in) into one schedule per card, with SM-2 unless told otherwise. */
export function replayReviews(entries: readonly ReviewEntry[], apply: ApplyGrade = applyGrade): ReplayResult {
  const ordered = orderedReviews(entries);
  const schedules = new Map<string, Schedule>();
  const firstReviewDay = new Map<string, string>();
  const reviewedOn = new Map<string, Set<string>>();
  const skipped: ReviewEntry[] = [];
  for (const e of ordered) {
    let next: Schedule;
    try {
      next = apply(schedules.get(e.noteId) ?? NEW_SCHEDULE, e.rating, e.day);
    } catch {
      skipped.push({ at: e.at, day: e.day, noteId: e.noteId, rating: e.rating, device: e.device });
      continue;
    }
    schedules.set(e.noteId, next);
    if (!firstReviewDay.has(e.noteId)) firstReviewDay.set(e.noteId, e.day);
    let day = reviewedOn.get(e.day);
    if (!day) reviewedOn.set(e.day, (day = new Set()));
    day.add(e.noteId);
  }
  return { schedules, firstReviewDay, reviewedOn, skipped };
}

/** The device id of a log file's name, or null when the file is not a review log. */
export function logDevice(fileName: string): string | null {
  return LOG_NAME.exec(fileName)?.[1] ?? null;
}

/** Appends one line to a log file, under its lock (see appendLocked). */
export async function appendLogLine(absPath: string, line: string): Promise<void> {
  await appendLocked(absPath, `${line}\n`);
}
