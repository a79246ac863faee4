// The `related` and `linkPreviews` fields of the note record (GET /api/notes/{id}).
import type { IndexedNote } from "../index/indexEntries";
import type { VaultIndex } from "../index/vaultIndex";
import { linkPreviews, type LinkPreview } from "./linkPreviews";
import { relatedNotes, type MentionableLine, type RelatedNotes } from "./relatedNotes";

export interface RelatedFields {
  related: RelatedNotes;
  linkPreviews: LinkPreview[];
}

export function relatedFields(note: IndexedNote, index: VaultIndex): RelatedFields {
  const journal: MentionableLine[] = [];
  for (const day of index.journalDays()) journal.push(...index.journalDay(day));
  return {
    related: relatedNotes(note, index.listNotes(), journal),
    linkPreviews: linkPreviews(note),
  };
}
