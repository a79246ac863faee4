// The answer of GET /api/cards, the fields the page reads.

export type Grade = "again" | "hard" | "good" | "easy";

export interface RecallCard {
  noteId: string;
  project: string;
  type: string;
  schedule: { intervalDays: number; easeFactor: number };
  prompt: string;
  title: string;
  conclusion: string;
  bullets?: string[];
}

export interface CardsAnswer {
  cards?: RecallCard[];
  stats?: { dueToday?: number; reviewedToday?: number; mastered?: number };
}
