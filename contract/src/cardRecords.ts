// Recall cards (GET /api/cards, POST /api/cards/{noteId}/review).

export const GRADES = ["again", "hard", "good", "easy"] as const;
export type Grade = (typeof GRADES)[number];

export interface Schedule {
  /** Successful reviews in a row since the last lapse. */
  repetitions: number;
  intervalDays: number;
  easeFactor: number;
  /** Local day (YYYY-MM-DD) the card is next due; null for a card never reviewed. */
  dueDay: string | null;
  lastReviewDay: string | null;
}

export interface CardRecord {
  noteId: string;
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
