// Link previews, related notes, backlinks and journal mentions under the panes.
import type { UiTextRecord } from "../foundation/texts";
import type { LinkPreview, RelatedNote, RelatedRecord } from "./documentRecords";
import { LinkPreviewCard } from "./LinkPreviewCard";

export interface RelatedDrawerProps {
  texts: UiTextRecord;
  related: RelatedRecord | null;
  linkPreviews: LinkPreview[];
  onSelectNote(noteId: string): void;
}

export function RelatedDrawer({ texts, related, linkPreviews, onSelectNote }: RelatedDrawerProps) {
  if (linkPreviews.length === 0 && !related) return null;
  const notes: RelatedNote[] = related
    ? [...(related.forwardLinks ?? []), ...(related.backlinks ?? []), ...(related.semanticSimilar ?? [])]
    : [];
  return (
    <div className="sv-related-drawer" data-testid="related-drawer">
      {linkPreviews.length > 0 && (
        <div className="sv-link-previews" data-testid="link-previews">
          {linkPreviews.map((preview, i) => (
            <LinkPreviewCard key={i} preview={preview} />
          ))}
        </div>
      )}
      {related && (
        <>
          <h4>{texts.relatedNotes}</h4>
          <div className="sv-related-grid">
            {notes.map((note, i) => (
              <button type="button" key={`${note.id}-${i}`} className="sv-related-card" onClick={() => onSelectNote(note.id)}>
                <span className="sv-rel-badge">{note.relation}</span>
                <b>{note.title}</b>
                <p>{note.conclusion}</p>
              </button>
            ))}
            {(related.journalMentions ?? []).map((mention, i) => (
              <div key={`j${i}`} className="sv-related-card journal">
                <span className="sv-rel-badge">{"journal · " + mention.date}</span>
                <p>{mention.line}</p>
              </div>
            ))}
          </div>
        </>
      )}
    </div>
  );
}
