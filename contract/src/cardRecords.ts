// Recall cards (GET /api/cards, POST /api/cards/{noteId}/review).

export const GRADES = ["again", "hard", "good", "easy"] as const;
export type Grade = (typeof GRADES)[number];

export interface Schedule {
  /** Successful reviews in a row since the last lapse. */
  repetitions: number;
  intervalDays: number;
  /** SM-2's ease; FSRS schedules leave it at the starting ease and use stability and difficulty. */
  easeFactor: number;
  /** FSRS only: days until recall falls to 90 %. */
  stability?: number;
  /** FSRS only: 1 (easy) to 10 (hard). */
  difficulty?: number;
  /** Local day (YYYY-MM-DD) the card is next due; null for a card never reviewed. */
  dueDay: string | null;
  lastReviewDay: string | null;
}

export const SCHEDULERS = ["sm2", "fsrs"] as const;
export type SchedulerName = (typeof SCHEDULERS)[number];

/** Which scheduler the vault uses; it syncs with the vault, so every device shows one schedule. */
export interface SchedulerSetting {
  scheduler: SchedulerName;
  /** FSRS: the chance of recall a card is due at, 0.7–0.97. */
  desiredRetention: number;
}

/** The FSRS parameters in use: the defaults, or those fitted to this vault's reviews. */
export interface FsrsParametersInfo {
  source: "default" | "fitted";
  /** Reviews the fitted parameters were learned from (0 for the defaults). */
  reviewsFitted: number;
  /** Reviews needed before a fit is made. */
  reviewsNeeded: number;
  /** A fit for the current reviews is being computed. */
  fitting: boolean;
  w: number[];
}

export interface CardRecord {
  noteId: string;
  /** The scheduler that made `schedule`. */
  scheduler: SchedulerName;
  project: string;
  type: string;
  schedule: Schedule;
  prompt: string;
  title: string;
  conclusion: string;
  bullets: string[];
  isNew: boolean;
  overdueDays: number;
}

export interface CardStats {
  dueToday: number;
  reviewedToday: number;
  mastered: number;
  newPerDay: number;
}

/** Answer of GET /api/cards: due cards in review order (most overdue first, then new ones). */
export interface CardsAnswer {
  cards: CardRecord[];
  stats: CardStats;
  setting: SchedulerSetting;
}

/** Answer of GET and PUT /api/cards/scheduler. */
export interface SchedulerAnswer {
  setting: SchedulerSetting;
  parameters: FsrsParametersInfo;
}

/** Reviews whose predicted chance of recall fell in [from, to): what was predicted and what happened. */
export interface CalibrationBin {
  from: number;
  to: number;
  reviews: number;
  /** Mean predicted chance of recall. */
  predicted: number;
  /** Share of these reviews answered other than "again". */
  recalled: number;
}

/** How well one scheduler's predictions matched the answers in the review log. */
export interface PredictionScore {
  scheduler: SchedulerName;
  /** Reviews predicted: every review of a card after its first. */
  reviews: number;
  /** Mean binary cross-entropy (lower is better); null without reviews. */
  logLoss: number | null;
  /** Root mean square gap between predicted and recalled over the bins, weighted by reviews. */
  rmseBins: number | null;
  bins: CalibrationBin[];
}

/** Answer of GET /api/cards/accuracy. */
export interface RecallAccuracyAnswer {
  scores: PredictionScore[];
  parameters: FsrsParametersInfo;
}

/** Body of POST /api/cards/{noteId}/review. */
export interface ReviewBody {
  rating: Grade;
}

/** Answer of POST /api/cards/{noteId}/review. */
export interface ReviewAnswer {
  ok: true;
  noteId: string;
  rating: Grade;
  schedule: Schedule;
}
