// The document view's hold on its document: one DocumentSync per view, read as snapshots. The
// sync owns the loads, both save lanes, echo detection, conflicts and drafts; this only adapts
// it to React and puts its notices into words.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import type { UiTextRecord } from "../foundation/texts";
import { fetchDocument, putText, putTree, putViewState } from "./documentApi";
import type { DocLint, LinkPreview, RelatedRecord } from "./documentRecords";
import { failureMessage } from "./failureMessage";
import type { MindNode, ViewState } from "./mindNode";
import { newViewId } from "./newViewId";
import { DocumentSync } from "./session/documentSync";
import { browserClock, type DocumentApi, type LaneStatus } from "./session/syncTypes";
import { noticeText, viewSaveStatus } from "./sessionNotices";
import { useRelatedNotes, type NoteStanding } from "./useRelatedNotes";

export type SaveStatus = LaneStatus;

export interface DocumentSession {
  /** The document whose record is on screen; until a new load answers, the previous one. */
  shownPath: string | null;
  content: string;
  layout: string;
  readonly: boolean;
  tree: MindNode | null;
  warnings: string[];
  lint: DocLint | null;
  related: RelatedRecord | null;
  linkPreviews: LinkPreview[];
  /** The open note's type, status and replacement, for its banner; null for other documents. */
  standing?: NoteStanding | null;
  /** Both panes' save state: "saved" only when everything typed is on disk or in a draft. */
  saveStatus: SaveStatus;
  draftFile: string | null;
  clearDraft(): void;
  /** A keystroke in the text editor: saved after a pause. */
  typeText(text: string, caret: number): void;
  /** Text changed by a pick or an upload: saved at once. */
  replaceText(text: string): void;
  changeLayout(layout: string): void;
  saveTree(tree: MindNode): void;
  saveViewState(viewState: ViewState): void;
}

export interface DocumentSessionProps {
  docPath: string;
  noteId?: string;
  externalVersion: number;
  texts: UiTextRecord;
  onNotify(text: string): void;
}

const SERVER: DocumentApi = { fetchDocument, putText, putTree, putViewState };

type SessionActions = Pick<DocumentSession, "clearDraft" | "typeText" | "replaceText" | "changeLayout" | "saveTree" | "saveViewState">;

export function useDocumentSession({ docPath, noteId, externalVersion, texts, onNotify }: DocumentSessionProps): DocumentSession {
  // The sync outlives renders; its notices are worded with the props of now.
  const voice = useRef({ texts, onNotify });
  voice.current = { texts, onNotify };
  const [sync] = useState(
    () =>
      new DocumentSync({
        api: SERVER,
        clock: browserClock,
        // Made once when the view opens and sent with each of its saves.
        viewId: newViewId(),
        notify: (notice) => voice.current.onNotify(noticeText(notice, voice.current.texts)),
      }),
  );
  const [actions] = useState<SessionActions>(() => ({
    clearDraft: () => sync.clearDraft(),
    typeText: (text, caret) => sync.typeText(text, caret),
    replaceText: (text) => sync.replaceText(text),
    changeLayout: (layout) => sync.changeLayout(layout),
    saveTree: (tree) => sync.saveTree(tree),
    saveViewState: (viewState) => sync.saveViewState(viewState),
  }));
  const shown = useSyncExternalStore(sync.subscribe, sync.getSnapshot);

  useEffect(() => {
    sync.open(docPath, noteId ?? null);
    return () => sync.leave();
  }, [sync, docPath, noteId]);

  const lastExternal = useRef(externalVersion);
  useEffect(() => {
    if (externalVersion === lastExternal.current) return;
    lastExternal.current = externalVersion;
    if (externalVersion > 0) sync.outsideChange();
  }, [sync, externalVersion]);

  const reportRelatedFailure = useCallback((error: unknown) => {
    voice.current.onNotify(failureMessage(error, voice.current.texts.docLoadFailed));
  }, []);
  const { related, linkPreviews, standing } = useRelatedNotes(shown.shownNoteId, shown.recordSeq, reportRelatedFailure);

  return {
    shownPath: shown.shownPath,
    content: shown.content,
    layout: shown.layout,
    readonly: shown.readonly,
    tree: shown.tree,
    warnings: shown.warnings,
    lint: shown.lint,
    related,
    linkPreviews,
    standing,
    saveStatus: viewSaveStatus(shown.textStatus, shown.mapStatus),
    draftFile: shown.draftFile,
    ...actions,
  };
}
