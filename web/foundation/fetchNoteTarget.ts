import { apiRequest } from "./api";
import { errorText, fieldOf, textOf } from "./recordFields";
import type { NoteRecord } from "@sorvanta/contract";

export interface NoteTarget {
  docPath: string;
  noteId: string | null;
}

/** Where the document view finds a note: its relPath, or its file when relPath is empty. */
export async function fetchNoteTarget(id: string): Promise<NoteTarget> {
  const note = await apiRequest<NoteRecord>(`/api/notes/${encodeURIComponent(id)}`);
  return {
    docPath: textOf(fieldOf(note, "relPath")) || textOf(fieldOf(note, "file")),
    noteId: textOf(fieldOf(note, "id")) || null,
  };
}

export function noteOpenFailureText(id: string, error: unknown): string {
  return errorText(error) || `Note ${id} not found`;
}
