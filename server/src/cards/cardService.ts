// The due cards and the reviews, for GET /api/cards and POST /api/cards/{noteId}/review.
import { promises as fs } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import type { IndexedNote } from "../index/indexEntries";
import { isNoteId } from "../notes/noteTypes";
import { daysBetween, localDay } from "../vault/clock";
import { cardPrompt, isCard, NEW_CARDS_PER_DAY, notCardReason } from "./cardRules";
import { deviceId } from "./deviceId";
import {
  appendLogLine,
  CARDS_DIR,
  logDevice,
  parseReviewLog,
  replayReviews,
  reviewLogPath,
  type ReplayResult,
  type ReviewEntry,
} from "./reviewLog";
import { GRADES, isGrade, MASTERED_DAYS, NEW_SCHEDULE, type Schedule } from "./sm2";
import type { CardRecord, CardsAnswer, ReviewAnswer } from "@sorvanta/contract/cardRecords";
export type { CardRecord };

/** Ids that a live note supersedes: those notes are history, not cards. */
function supersededIds(notes: readonly IndexedNote[]): Set<string> {
  const out = new Set<string>();
  for (const n of notes) if (!n.archived && n.supersedes) out.add(n.supersedes);
  return out;
}

/** Most cards one answer carries; `stats.dueToday` counts them all. */
export const CARDS_PER_ANSWER = 50;

function cardOf(note: IndexedNote, schedule: Schedule, today: string): CardRecord {
  const isNew = schedule.dueDay === null;
  return {
    noteId: note.id,
    project: note.project,
    type: note.type,
    schedule,
    prompt: cardPrompt(note),
    title: note.title,
    conclusion: note.conclusion,
    bullets: note.bullets,
    isNew,
    overdueDays: isNew ? 0 : daysBetween(schedule.dueDay!, today),
  };
}

/** Due cards in review order (most overdue first, then new ones) and the head's counts. */
export function dueCards(notes: readonly IndexedNote[], replay: ReplayResult, today: string) {
  const superseded = supersededIds(notes);
  const dueNotes: Array<{ note: IndexedNote; schedule: Schedule }> = [];
  const fresh: IndexedNote[] = [];
  let mastered = 0;
  for (const note of notes) {
    if (!isCard(note, superseded)) continue;
    const schedule = replay.schedules.get(note.id);
    if (!schedule) {
      fresh.push(note);
      continue;
    }
    if (schedule.intervalDays >= MASTERED_DAYS) mastered++;
    if (schedule.dueDay! <= today) dueNotes.push({ note, schedule });
  }
  // Most overdue first: the earliest due day.
  dueNotes.sort((a, b) =>
    a.schedule.dueDay! < b.schedule.dueDay! ? -1 : a.schedule.dueDay! > b.schedule.dueDay! ? 1 : a.note.id < b.note.id ? -1 : 1,
  );
  const due = dueNotes.slice(0, CARDS_PER_ANSWER).map(({ note, schedule }) => cardOf(note, schedule, today));
  let introducedToday = 0;
  for (const day of replay.firstReviewDay.values()) if (day === today) introducedToday++;
  const allowance = Math.max(0, NEW_CARDS_PER_DAY - introducedToday);
  // Newest notes first: what was written lately is what is about to be forgotten.
  fresh.sort((a, b) => (a.created < b.created ? 1 : a.created > b.created ? -1 : a.id < b.id ? 1 : -1));
  const dueToday = dueNotes.length + Math.min(allowance, fresh.length);
  // The page shows the first card; a long backlog is counted, not sent.
  const cards = [...due, ...fresh.slice(0, Math.min(allowance, CARDS_PER_ANSWER - due.length)).map((n) => cardOf(n, NEW_SCHEDULE, today))];
  return {
    cards,
    stats: { dueToday, reviewedToday: replay.reviewedOn.get(today)?.size ?? 0, mastered, newPerDay: NEW_CARDS_PER_DAY },
  };
}

/** The recall cards of a vault: the due ones, and reviews appended to this device's log. */
export class CardService {
  // Parsed log files by name, kept while the file's size and modification time stay the same.
  private readonly logCache = new Map<string, { size: number; mtimeMs: number; entries: ReviewEntry[] }>();
  private replayMemo: { signature: string; replay: ReplayResult } | null = null;

  constructor(private readonly ctx: VaultAccess) {}

  /** Due cards in review order and the head's counts (GET /api/cards). */
  async due(now = new Date()): Promise<CardsAnswer> {
    const replay = await this.currentReplay();
    return dueCards(this.ctx.index.listNotes(), replay, localDay(now));
  }

  /** Appends one review to this device's log and answers the card's new schedule. */
  async review(noteId: string, rating: unknown, now = new Date()): Promise<ReviewAnswer> {
    const ctx = this.ctx;
    const note = isNoteId(noteId) ? ctx.index.getNote(noteId) : undefined;
    if (!note) throw notFound("unknown note", `Note ${noteId} not found; it may have been deleted or merged.`);
    if (!isGrade(rating)) throw badRequest("unknown grade", `Grade the card with one of: ${GRADES.join(", ")}.`);
    const reason = notCardReason(note, supersededIds(ctx.index.listNotes()));
    if (reason) throw badRequest("not a card", reason);
    const device = await deviceId();
    const rel = reviewLogPath(device);
    const entry: ReviewEntry = { at: now.toISOString(), day: localDay(now), noteId: note.id, rating, device };
    await appendLogLine(ctx.files.resolveVaultPath(rel).abs, JSON.stringify(entry));
    await ctx.files.touched([rel]);
    const replay = await this.currentReplay();
    return { ok: true, noteId: note.id, rating, schedule: replay.schedules.get(note.id) ?? NEW_SCHEDULE };
  }

  /** The replay of every device's log, done again only when a log file changed. */
  private async currentReplay(): Promise<ReplayResult> {
    const signature: string[] = [];
    const entries = await this.readAllReviews(signature);
    const key = signature.join("|");
    if (this.replayMemo?.signature !== key) {
      const replay = replayReviews(entries);
      this.replayMemo = { signature: key, replay };
      // Once per change of the logs, not per request.
      for (const e of replay.skipped)
        this.ctx.log(`recall cards: skipped a review of note ${e.noteId} from device ${e.device}: its day "${e.day}" is not a date`);
    }
    return this.replayMemo.replay;
  }

  private async readAllReviews(signature: string[] = []): Promise<ReviewEntry[]> {
    const dir = join(this.ctx.vault, CARDS_DIR);
    let names: string[];
    try {
      names = await fs.readdir(dir);
    } catch {
      return [];
    }
    const all: ReviewEntry[] = [];
    for (const name of names.sort()) {
      const device = logDevice(name);
      if (device === null) continue;
      const abs = join(dir, name);
      const st = await fs.stat(abs).catch(() => null);
      if (!st?.isFile()) continue;
      const key = `${this.ctx.vault}/${name}`;
      let hit = this.logCache.get(key);
      if (!hit || hit.size !== st.size || hit.mtimeMs !== st.mtimeMs) {
        const text = await fs.readFile(abs, "utf8").catch(() => "");
        hit = { size: st.size, mtimeMs: st.mtimeMs, entries: parseReviewLog(text, device) };
        this.logCache.set(key, hit);
      }
      signature.push(`${key}:${st.size}:${st.mtimeMs}`);
      all.push(...hit.entries);
    }
    return all;
  }
}
