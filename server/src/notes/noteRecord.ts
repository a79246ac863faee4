// The answer of GET /api/notes/{id}: the note's summary and file fields, then what relates to it.
import type { NoteRecord, TitledNote } from "@sorvanta/contract/noteRecords";
import type { IndexedNote } from "../index/indexEntries";
import type { VaultIndex } from "../index/vaultIndex";
import { noteSummary } from "../projects/projectService";
import { relatedFields } from "../related/relatedFields";

/** The newest live note that supersedes this one, for the banner that leads to it. */
function supersededBy(index: VaultIndex, note: IndexedNote): TitledNote | null {
  let newest: IndexedNote | undefined;
  for (const other of index.listNotes()) {
    if (other.archived || other.supersedes !== note.id || other.id === note.id) continue;
    if (!newest || other.created > newest.created) newest = other;
  }
  return newest ? { id: newest.id, title: newest.title } : null;
}

export function noteRecord(index: VaultIndex, note: IndexedNote, requestedId: string): NoteRecord {
  return {
    ...noteSummary(note),
    file: note.relPath,
    bullets: note.bullets,
    cue: note.cue ?? "",
    supersedes: note.supersedes ?? null,
    supersededBy: supersededBy(index, note),
    commit: note.commit ?? null,
    archived: note.archived,
    hash: note.hash,
    mergedFrom: note.mergedFrom ?? [],
    // A link to a note merged into another leads to the note that took it in.
    ...(note.id !== requestedId ? { requestedId } : {}),
    ...relatedFields(note, index),
  };
}
