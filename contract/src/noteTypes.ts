// The note vocabulary: types, their symbols, statuses and the id rule. The server and the web UI both read it.

export const NOTE_TYPES = ["decision", "bug", "experiment", "paper", "idea", "til", "todo", "log"] as const;
export type NoteType = (typeof NOTE_TYPES)[number];

export const NOTE_TYPE_SYMBOLS: Record<NoteType, string> = {
  decision: "⚖️",
  bug: "🐞",
  experiment: "🧪",
  paper: "📄",
  idea: "💡",
  til: "📚",
  todo: "☐",
  log: "·",
};

/** Symbols a journal line may carry: the quick-log ones plus every note type's. */
export const JOURNAL_SYMBOLS = new Set<string>(["·", "☐", "✓", "🐞", "⚖️", "🧪", "📄", "💡", "📚"]);

export function isNoteType(t: unknown): t is NoteType {
  return typeof t === "string" && (NOTE_TYPES as readonly string[]).includes(t);
}

export const NOTE_STATUSES = ["active", "superseded", "done"] as const;

const ID_RE = /^\d{8}-[0-9a-f]{6}$/;
export function isNoteId(id: unknown): id is string {
  return typeof id === "string" && ID_RE.test(id);
}
