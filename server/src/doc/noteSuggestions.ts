// Note-link completion: notes whose id or title matches what follows the typed "[[".
import type { NoteSuggestion } from "@sorvanta/contract/noteRecords";
export type { NoteSuggestion };

export interface SuggestibleNote {
  id: string;
  title: string;
  project: string;
  created: string;
  archived: boolean;
}

export const SUGGESTION_LIMIT = 8;

export function suggestNotes(notes: SuggestibleNote[], query: string, limit = SUGGESTION_LIMIT): NoteSuggestion[] {
  const q = query.trim().toLowerCase();
  const scored: { note: SuggestibleNote; score: number }[] = [];
  for (const note of notes) {
    const title = note.title.toLowerCase();
    let score: number;
    if (!q) score = 1;
    else if (note.id.startsWith(q)) score = 4;
    else if (title.startsWith(q)) score = 3;
    else if (title.includes(q)) score = 2;
    else if (note.id.includes(q)) score = 1;
    else continue;
    // Live notes before archived ones; within a score, the newest first.
    scored.push({ note, score: score - (note.archived ? 0.5 : 0) });
  }
  scored.sort((a, b) => b.score - a.score || (a.note.created < b.note.created ? 1 : a.note.created > b.note.created ? -1 : 0));
  return scored.slice(0, limit).map(({ note }) => ({
    id: note.id,
    title: note.title,
    project: note.project,
    insertText: `[[${note.id}]]`,
  }));
}
