import { NOTE_TYPES, type NoteSummary } from "@sorvanta/contract";

export interface TypeGroup {
  type: string;
  notes: NoteSummary[];
}

export interface GroupedNotes {
  /** One group per note type that has live notes, in the vocabulary's order. */
  byType: TypeGroup[];
  /** Every superseded note, of any type, in the server's order. */
  superseded: NoteSummary[];
  /** Closed to-dos (status done), in the server's order: no longer in the TODO card. */
  done: NoteSummary[];
}

/** Splits a project's notes into the per-type cards, the done card and the superseded card; unknown types drop out. */
export function groupProjectNotes(notes: readonly NoteSummary[]): GroupedNotes {
  const live = notes.filter((note) => note.status !== "superseded" && note.status !== "done");
  const byType = (NOTE_TYPES as readonly string[])
    .map((type) => ({ type, notes: live.filter((note) => note.type === type) }))
    .filter((group) => group.notes.length > 0);
  return {
    byType,
    superseded: notes.filter((note) => note.status === "superseded"),
    done: notes.filter((note) => note.status === "done"),
  };
}
