// Related notes, backlinks, journal mentions and link previews of the note on screen: asked for
// each time a record of the document goes on screen, and dropped for a document without a note.
import { useEffect, useState } from "react";
import { fetchNote } from "./documentApi";
import type { LinkPreview, NoteRecord, RelatedRecord } from "./documentRecords";

/** What the note banner needs: the note's type and status, and the note that replaced it. */
export type NoteStanding = Pick<NoteRecord, "id" | "type" | "title" | "status" | "supersededBy">;

export interface RelatedNotes {
  related: RelatedRecord | null;
  linkPreviews: LinkPreview[];
  standing: NoteStanding | null;
}

const NONE: RelatedNotes = { related: null, linkPreviews: [], standing: null };

/** `recordSeq` changes whenever a record of the document is put on screen (0: none yet). */
export function useRelatedNotes(noteId: string | null, recordSeq: number, onFailure: (error: unknown) => void): RelatedNotes {
  const [notes, setNotes] = useState<RelatedNotes>(NONE);
  useEffect(() => {
    if (recordSeq === 0) return;
    if (!noteId) {
      setNotes(NONE);
      return;
    }
    // An answer for a record the view has moved past is not shown.
    let superseded = false;
    fetchNote(noteId).then(
      (note) => {
        if (superseded) return;
        const { id, type, title, status, supersededBy } = note;
        setNotes({
          related: note.related ?? null,
          linkPreviews: note.linkPreviews ?? [],
          standing: { id, type, title, status, supersededBy },
        });
      },
      (error: unknown) => {
        if (!superseded) onFailure(error);
      },
    );
    return () => {
      superseded = true;
    };
  }, [noteId, recordSeq, onFailure]);
  return notes;
}
