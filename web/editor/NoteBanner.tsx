// What the open note's standing asks of the person: a superseded note leads to the note that
// replaced it, and an open to-do can be closed where it is read.
import type { NotePatchBody } from "@sorvanta/contract";
import { useState } from "react";
import { apiRequest } from "../foundation/api";
import { callWithNotice } from "../foundation/callWithNotice";
import type { UiTextRecord } from "../foundation/texts";
import type { Notify } from "../foundation/useNotice";
import type { NoteStanding } from "./useRelatedNotes";

export interface NoteBannerProps {
  standing: NoteStanding;
  texts: UiTextRecord;
  onSelectNote(noteId: string): void;
  onNotify: Notify;
}

export function NoteBanner({ standing, texts, onSelectNote, onNotify }: NoteBannerProps) {
  // Done at once on success; the reloaded record says so too once the change comes back.
  const [closedId, setClosedId] = useState<string | null>(null);
  const { id = "", type, title = "", supersededBy } = standing;
  const done = standing.status === "done" || closedId === id;

  const markDone = async () => {
    const body: NotePatchBody = { status: "done" };
    const outcome = await callWithNotice(
      onNotify,
      () => apiRequest(`/api/notes/${encodeURIComponent(id)}`, { method: "PATCH", body: JSON.stringify(body) }),
      texts.markDoneFailed,
    );
    if (!outcome.ok) return;
    setClosedId(id);
    onNotify(texts.todoMarkedDone.replace("{title}", title));
  };

  return (
    <>
      {supersededBy && (
        <div className="sv-alert sv-alert-warn" role="note" data-testid="superseded-banner">
          <button type="button" className="sv-link-btn" onClick={() => onSelectNote(supersededBy.id)}>
            {texts.supersededBy.replace("{title}", supersededBy.title)}
          </button>
        </div>
      )}
      {type === "todo" && (
        <div className="sv-alert sv-alert-warn" data-testid="todo-banner">
          {done ? (
            <span>{`✓ ${texts.todoIsDone}`}</span>
          ) : (
            <>
              <span>{`☐ ${title}`}</span>
              <button type="button" data-testid="note-mark-done" title={texts.markDoneTitle} onClick={() => void markDone()}>
                {`✓ ${texts.markDone}`}
              </button>
            </>
          )}
        </div>
      )}
    </>
  );
}
