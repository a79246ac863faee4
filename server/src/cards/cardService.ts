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
  orderedReviews,
  parseReviewLog,
  replayReviews,
  reviewLogPath,
  type ReplayResult,
  type ReviewEntry,
} from "./reviewLog";
import { applyGrade, GRADES, isGrade, MASTERED_DAYS, NEW_SCHEDULE, type Schedule } from "./sm2";
import type {
  CardRecord,
  CardsAnswer,
  PredictionScore,
  RecallAccuracyAnswer,
  ReviewAnswer,
  SchedulerAnswer,
  SchedulerName,
  SchedulerSetting,
} from "@sorvanta/contract/cardRecords";
import { applyFsrsGrade, fsrsAlgorithm, isSchedulerName } from "./fsrsSchedule";
import { FsrsParameters, fsrsParametersFile, type ParametersInUse } from "./fsrsParameters";
import { predictionScores } from "./recallAccuracy";
import {
  currentSetting,
  isRetention,
  MAX_RETENTION,
  MIN_RETENTION,
  parseSettingLog,
  settingDevice,
  settingLogPath,
  type SettingEntry,
} from "./schedulerSetting";
import { firstInOrder } from "./firstInOrder";
export type { CardRecord };

/** Ids that a live note supersedes: those notes are history, not cards. */
function supersededIds(notes: readonly IndexedNote[]): Set<string> {
  const out = new Set<string>();
  for (const n of notes) if (!n.archived && n.supersedes) out.add(n.supersedes);
  return out;
}

/** Most cards one answer carries; `stats.dueToday` counts them all. */
export const CARDS_PER_ANSWER = 50;

function cardOf(note: IndexedNote, schedule: Schedule, today: string, scheduler: SchedulerName): CardRecord {
  const isNew = schedule.dueDay === null;
  return {
    noteId: note.id,
    scheduler,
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
export function dueCards(notes: readonly IndexedNote[], replay: ReplayResult, today: string, scheduler: SchedulerName = "sm2") {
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
  const due = firstInOrder(dueNotes, CARDS_PER_ANSWER, (a, b) =>
    a.schedule.dueDay! !== b.schedule.dueDay! ? a.schedule.dueDay! < b.schedule.dueDay! : a.note.id < b.note.id,
  ).map(({ note, schedule }) => cardOf(note, schedule, today, scheduler));
  let introducedToday = 0;
  for (const day of replay.firstReviewDay.values()) if (day === today) introducedToday++;
  const allowance = Math.max(0, NEW_CARDS_PER_DAY - introducedToday);
  const dueToday = dueNotes.length + Math.min(allowance, fresh.length);
  // The page shows the first card; a long backlog is counted, not sent. Newest notes first: what
  // was written lately is what is about to be forgotten.
  const newest = firstInOrder(fresh, Math.min(allowance, CARDS_PER_ANSWER - due.length), (a, b) =>
    a.created !== b.created ? a.created > b.created : a.id > b.id,
  );
  const cards = [...due, ...newest.map((n) => cardOf(n, NEW_SCHEDULE, today, scheduler))];
  return {
    cards,
    stats: { dueToday, reviewedToday: replay.reviewedOn.get(today)?.size ?? 0, mastered, newPerDay: NEW_CARDS_PER_DAY },
  };
}

/** What the vault's card files say, read together: every review, the scheduler setting, and a key that changes with any file. */
interface CardFiles {
  reviews: ReviewEntry[];
  setting: SchedulerSetting;
  signature: string;
}

/** The schedule of every card under the setting in force, and what made it. */
interface Replayed {
  replay: ReplayResult;
  setting: SchedulerSetting;
  parameters: ParametersInUse;
  ordered: ReviewEntry[];
}

/** The recall cards of a vault: the due ones, and reviews appended to this device's log. */
export class CardService {
  // Parsed log files by name, kept while the file's size and modification time stay the same.
  private readonly logCache = new Map<string, { size: number; mtimeMs: number; reviews: ReviewEntry[]; settings: SettingEntry[] }>();
  private orderedMemo: { signature: string; ordered: ReviewEntry[] } | null = null;
  private replayMemo: { key: string; replayed: Replayed } | null = null;
  private accuracyMemo: { key: string; scores: PredictionScore[] } | null = null;
  readonly fsrsParameters: FsrsParameters;

  constructor(
    private readonly ctx: VaultAccess,
    parametersFile = fsrsParametersFile(ctx.vault),
  ) {
    this.fsrsParameters = new FsrsParameters(parametersFile, (line) => ctx.log(line));
  }

  /** Due cards in review order and the head's counts (GET /api/cards). */
  async due(now = new Date()): Promise<CardsAnswer> {
    const { replay, setting } = await this.currentReplay();
    return { ...dueCards(this.ctx.index.listNotes(), replay, localDay(now), setting.scheduler), setting };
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
    const { replay } = await this.currentReplay();
    return { ok: true, noteId: note.id, rating, schedule: replay.schedules.get(note.id) ?? NEW_SCHEDULE };
  }

  /** The scheduler in force and the FSRS parameters it would use (GET /api/cards/scheduler). */
  async scheduler(): Promise<SchedulerAnswer> {
    const { setting, parameters } = await this.currentReplay();
    return { setting, parameters: parameters.info };
  }

  /** Records a change of scheduler in this device's setting file (PUT /api/cards/scheduler). */
  async setScheduler(input: { scheduler?: unknown; desiredRetention?: unknown }, now = new Date()): Promise<SchedulerAnswer> {
    const { setting: before } = await this.currentReplay();
    const scheduler = input.scheduler ?? before.scheduler;
    const desiredRetention = input.desiredRetention ?? before.desiredRetention;
    if (!isSchedulerName(scheduler)) throw badRequest("unknown scheduler", 'Choose the scheduler "sm2" or "fsrs".');
    if (!isRetention(desiredRetention))
      throw badRequest(
        "desired retention out of range",
        `Set the desired retention to a number from ${MIN_RETENTION} to ${MAX_RETENTION} (0.9 means a card is due when you would still recall it 9 times in 10).`,
      );
    const rel = settingLogPath(await deviceId());
    const line = JSON.stringify({ at: now.toISOString(), scheduler, desiredRetention });
    await appendLogLine(this.ctx.files.resolveVaultPath(rel).abs, line);
    await this.ctx.files.touched([rel]);
    return this.scheduler();
  }

  /** How well SM-2 and FSRS would have predicted the answers in the review logs (GET /api/cards/accuracy). */
  async accuracy(): Promise<RecallAccuracyAnswer> {
    const replayed = await this.currentReplay();
    const key = this.replayMemo!.key;
    if (this.accuracyMemo?.key !== key) {
      const algorithm = fsrsAlgorithm(replayed.parameters.w, replayed.setting.desiredRetention);
      this.accuracyMemo = { key, scores: predictionScores(replayed.ordered, algorithm) };
    }
    // The parameters' state (a fit under way) changes without the reviews changing.
    return { scores: this.accuracyMemo.scores, parameters: replayed.parameters.info };
  }

  /** The replay of every device's log, done again only when a card file or the FSRS parameters changed. */
  private async currentReplay(): Promise<Replayed> {
    const files = await this.readCardFiles();
    // Sorted once per change of the files, not per request.
    if (this.orderedMemo?.signature !== files.signature)
      this.orderedMemo = { signature: files.signature, ordered: orderedReviews(files.reviews) };
    const { ordered } = this.orderedMemo;
    const parameters = await this.fsrsParameters.forReviews(ordered);
    const { setting } = files;
    const key = `${files.signature}#${setting.scheduler}:${setting.desiredRetention}#${parameters.info.source}:${parameters.w.join(",")}`;
    if (this.replayMemo?.key !== key) {
      let replay: ReplayResult;
      if (setting.scheduler === "fsrs") {
        const algorithm = fsrsAlgorithm(parameters.w, setting.desiredRetention);
        replay = replayReviews(ordered, (before, grade, day) => applyFsrsGrade(algorithm, before, grade, day));
      } else replay = replayReviews(ordered, applyGrade);
      // Once per change of the logs, not per request.
      if (this.replayMemo?.key.split("#")[0] !== files.signature)
        for (const e of replay.skipped)
          this.ctx.log(`recall cards: skipped a review of note ${e.noteId} from device ${e.device}: its day "${e.day}" is not a date`);
      this.replayMemo = { key, replayed: { replay, setting, parameters, ordered } };
    }
    // The fit's state changes without the files changing.
    return { ...this.replayMemo.replayed, parameters };
  }

  private async readCardFiles(): Promise<CardFiles> {
    const dir = join(this.ctx.vault, CARDS_DIR);
    let names: string[];
    try {
      names = await fs.readdir(dir);
    } catch {
      return { reviews: [], setting: currentSetting([]), signature: "" };
    }
    const reviews: ReviewEntry[] = [];
    const settings: SettingEntry[] = [];
    const signature: string[] = [];
    for (const name of names.sort()) {
      const reviewDevice = logDevice(name);
      const settingOf = reviewDevice === null ? settingDevice(name) : null;
      if (reviewDevice === null && settingOf === null) continue;
      const abs = join(dir, name);
      const st = await fs.stat(abs).catch(() => null);
      if (!st?.isFile()) continue;
      const key = `${this.ctx.vault}/${name}`;
      let hit = this.logCache.get(key);
      if (!hit || hit.size !== st.size || hit.mtimeMs !== st.mtimeMs) {
        const text = await fs.readFile(abs, "utf8").catch(() => "");
        hit = {
          size: st.size,
          mtimeMs: st.mtimeMs,
          reviews: reviewDevice !== null ? parseReviewLog(text, reviewDevice) : [],
          settings: settingOf !== null ? parseSettingLog(text, settingOf) : [],
        };
        this.logCache.set(key, hit);
      }
      signature.push(`${key}:${st.size}:${st.mtimeMs}`);
      reviews.push(...hit.reviews);
      settings.push(...hit.settings);
    }
    return { reviews, setting: currentSetting(settings), signature: signature.join("|") };
  }
}
