// One open document: its record, loads (plain and after outside changes), and every save.
// Answers for a document the view has since left are never applied to the new one.
import { useCallback, useEffect, useRef, useState } from "react";
import { fetchDocument, fetchNote, putText, putTree, putViewState } from "./documentApi";
import type { DocLint, DocumentRecord, LinkPreview, RelatedRecord, SaveAnswer } from "./documentRecords";
import { failureMessage } from "./failureMessage";
import type { MindNode, ViewState } from "./mindNode";
import { newViewId } from "./newViewId";
import { textSaveDelay } from "./textTriggers";

export type SaveStatus = "saved" | "saving";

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
  onNotify(text: string): void;
}

interface ScheduledSave {
  timer: ReturnType<typeof setTimeout>;
  text: string;
  editSeq: number;
}

/** The version a tree save goes on. */
interface TreeBase {
  path: string;
  hash: string;
  outlineMeta: unknown;
}

/** A tree from the map, with the document it was made on. */
interface TreeSave {
  tree: MindNode;
  path: string;
  generation: number;
}

const DEFAULT_LAYOUT = "logicalStructure";

export function useDocumentSession({ docPath, noteId, externalVersion, onNotify }: DocumentSessionProps): DocumentSession {
  const [content, setContentState] = useState("");
  const [layout, setLayoutState] = useState(DEFAULT_LAYOUT);
  const [readonly, setReadonlyState] = useState(false);
  const [tree, setTree] = useState<MindNode | null>(null);
  const [warnings, setWarnings] = useState<string[]>([]);
  const [lint, setLint] = useState<DocLint | null>(null);
  const [related, setRelated] = useState<RelatedRecord | null>(null);
  const [linkPreviews, setLinkPreviews] = useState<LinkPreview[]>([]);
  const [saveStatus, setSaveStatus] = useState<SaveStatus>("saved");
  const [draftFile, setDraftFile] = useState<string | null>(null);
  const [shownPath, setShownPath] = useState<string | null>(null);
  // Made once when the view opens and sent with each of its saves: the server lets this view's
  // overlapping saves through, and keeps any other window's save on an old version in a draft.
  const [viewId] = useState(newViewId);

  // Callbacks run long after the render that made them; they read these.
  const doc = useRef({ path: docPath, noteId, generation: 0 });
  const hash = useRef("");
  const contentRef = useRef("");
  const readonlyRef = useRef(false);
  const outlineMeta = useRef<unknown>(null);
  const pending = useRef<string | null>(null);
  // Counts keystrokes, so a save's answer clears only the pending text it actually carried.
  const editSeq = useRef(0);
  const scheduled = useRef<ScheduledSave | null>(null);
  const treeLane = useRef<{ busy: boolean; waiting: TreeSave | null; lookAgain: boolean }>({
    busy: false,
    waiting: null,
    lookAgain: false,
  });
  const notify = useRef(onNotify);
  notify.current = onNotify;

  const setContent = (text: string) => {
    contentRef.current = text;
    setContentState(text);
  };
  const setReadonly = (value: boolean) => {
    readonlyRef.current = value;
    setReadonlyState(value);
  };

  const applyRecord = (record: DocumentRecord) => {
    setShownPath(doc.current.path);
    setContent(record.content ?? "");
    hash.current = record.hash ?? "";
    setLayoutState(record.layout || DEFAULT_LAYOUT);
    setReadonly(record.readonly === true);
    outlineMeta.current = record.outlineMeta ?? null;
    setTree(record.mindTree ?? null);
    setWarnings(record.warnings ?? []);
    setLint(record.docLint ?? null);
  };

  const cancelScheduled = () => {
    if (scheduled.current) clearTimeout(scheduled.current.timer);
    scheduled.current = null;
  };

  const isCurrent = (generation: number) => doc.current.generation === generation;

  const sendTextSave = async (text: string, withLayout?: string) => {
    if (readonlyRef.current) return;
    const { path, generation } = doc.current;
    const sentSeq = editSeq.current;
    setSaveStatus("saving");
    try {
      const answer = await putText({ path, content: text, layout: withLayout, baseHash: hash.current, viewId });
      if (!isCurrent(generation)) {
        if (answer.conflict && answer.draftFile) {
          notify.current(answer.warnings?.[0] ?? "External update detected; draft preserved.");
        }
        return;
      }
      if (editSeq.current === sentSeq) pending.current = null;
      if (answer.conflict) {
        // The disk version wins on screen; a later keystroke must not overwrite it unseen.
        cancelScheduled();
        pending.current = null;
        setDraftFile(answer.draftFile ?? null);
        setContent(answer.content ?? "");
        notify.current(answer.warnings?.[0] ?? "Conflict detected; reloaded from disk.");
      }
      applySaveAnswer(answer);
    } catch (error) {
      notify.current(failureMessage(error, "Save failed"));
    } finally {
      setSaveStatus("saved");
    }
  };

  const applySaveAnswer = (answer: SaveAnswer) => {
    if (answer.hash !== undefined) hash.current = answer.hash;
    if (answer.layout) setLayoutState(answer.layout);
    if (answer.outlineMeta !== undefined) outlineMeta.current = answer.outlineMeta;
    if (answer.mindTree !== undefined) setTree(answer.mindTree);
    setWarnings(answer.warnings ?? []);
  };

  /** A text saved now supersedes the one waiting for the pause. */
  const saveTextNow = (text: string, withLayout?: string) => {
    cancelScheduled();
    void sendTextSave(text, withLayout);
  };

  const load = async (external: boolean) => {
    // While the map's saves are on their way, a change seen on disk is most likely one of them,
    // whose answer has not arrived: putting it on the map would take back the edits made since.
    // It is looked at again once they are answered.
    if (external && treeLane.current.busy) {
      treeLane.current.lookAgain = true;
      return;
    }
    const { path, noteId: id, generation } = doc.current;
    try {
      const record = await fetchDocument(path);
      if (!isCurrent(generation)) return;
      if (external && record.hash === hash.current) return;
      if (external && pending.current !== null && pending.current !== record.content) {
        const sent = pending.current;
        const answer = await putText({ path, content: sent, baseHash: hash.current, viewId });
        if (!isCurrent(generation)) return;
        if (!answer.conflict) {
          // Saved over the version just read, which was this view's own (an earlier save whose
          // answer is still on its way): the text on screen is the one on disk now, and stays.
          if (pending.current === sent) {
            cancelScheduled();
            pending.current = null;
          }
          applySaveAnswer(answer);
          return;
        }
        if (answer.draftFile) {
          setDraftFile(answer.draftFile);
          notify.current(answer.warnings?.[0] ?? "External update detected; draft preserved.");
        }
        pending.current = null;
      }
      // The text waiting to be saved is either in the draft now or equal to the disk version;
      // sending it later would overwrite the outside change unseen.
      if (external) {
        cancelScheduled();
        pending.current = null;
      }
      applyRecord(record);
      if (id) {
        const note = await fetchNote(id);
        if (!isCurrent(generation)) return;
        setRelated(note.related ?? null);
        setLinkPreviews(note.linkPreviews ?? []);
      } else {
        setRelated(null);
        setLinkPreviews([]);
      }
    } catch (error) {
      if (isCurrent(generation)) notify.current(failureMessage(error, "Failed to load document"));
    }
  };

  useEffect(() => {
    doc.current = { path: docPath, noteId, generation: doc.current.generation + 1 };
    pending.current = null;
    setDraftFile(null);
    void load(false);
    return () => {
      // Text typed here and still waiting goes to this document, with this document's hash.
      const waiting = scheduled.current;
      if (waiting) {
        cancelScheduled();
        void sendTextSave(waiting.text);
      }
    };
  }, [docPath, noteId]);

  const lastExternal = useRef(externalVersion);
  useEffect(() => {
    if (externalVersion === lastExternal.current) return;
    lastExternal.current = externalVersion;
    if (externalVersion > 0) void load(true);
  }, [externalVersion]);

  const typeText = (text: string, caret: number) => {
    setContent(text);
    pending.current = text;
    editSeq.current += 1;
    cancelScheduled();
    const seq = editSeq.current;
    const timer = setTimeout(
      () => {
        scheduled.current = null;
        void sendTextSave(text);
      },
      textSaveDelay(text, caret),
    );
    scheduled.current = { timer, text, editSeq: seq };
  };

  const replaceText = (text: string) => {
    setContent(text);
    saveTextNow(text);
  };

  const changeLayout = (next: string) => {
    setLayoutState(next);
    if (!readonlyRef.current) saveTextNow(contentRef.current, next);
  };

  const saveTree = (next: MindNode) => {
    if (readonlyRef.current || outlineMeta.current === null) return;
    const lane = treeLane.current;
    lane.waiting = { tree: next, path: doc.current.path, generation: doc.current.generation };
    if (!lane.busy) void sendTrees();
  };

  const takeWaitingTree = (): TreeSave | null => {
    const waiting = treeLane.current.waiting;
    treeLane.current.waiting = null;
    return waiting;
  };

  /**
   * Map saves leave one at a time, in the order the map made them, and only the newest tree
   * waits while one is on its way. The server takes a newer save from this view on an older
   * version as holding everything before it, which is true only if it lands last.
   */
  const sendTrees = async () => {
    const lane = treeLane.current;
    lane.busy = true;
    setSaveStatus("saving");
    // What the last answer left: the base for a tree of a document the view has left since.
    let last = null as TreeBase | null;
    try {
      for (let save = takeWaitingTree(); save !== null; save = takeWaitingTree()) {
        const current = isCurrent(save.generation);
        const base: TreeBase | null = current
          ? { path: save.path, hash: hash.current, outlineMeta: outlineMeta.current }
          : last?.path === save.path
            ? last
            : null;
        if (base === null) continue;
        try {
          const answer = await putTree({
            path: save.path,
            mindTree: save.tree,
            outlineMeta: base.outlineMeta,
            baseHash: base.hash,
            viewId,
          });
          last = { path: save.path, hash: answer.hash ?? base.hash, outlineMeta: answer.outlineMeta ?? base.outlineMeta };
          // The disk version is on the canvas after a conflict: a tree made before must not follow.
          if (answer.conflict && lane.waiting !== null && lane.waiting.path === save.path) takeWaitingTree();
          if (!isCurrent(save.generation)) continue;
          setContent(answer.content ?? contentRef.current);
          if (answer.hash !== undefined) hash.current = answer.hash;
          if (answer.outlineMeta !== undefined) outlineMeta.current = answer.outlineMeta;
          setWarnings(answer.warnings ?? []);
          if (answer.conflict && answer.draftFile) {
            setDraftFile(answer.draftFile);
            setTree(answer.mindTree ?? null);
          }
        } catch (error) {
          notify.current(failureMessage(error, "Mind map sync failed"));
        }
      }
    } finally {
      lane.busy = false;
      setSaveStatus("saved");
      if (lane.lookAgain) {
        lane.lookAgain = false;
        void load(true);
      }
    }
  };

  const saveViewState = (viewState: ViewState) => {
    putViewState(doc.current.path, viewState).catch(() => {
      // the view state is a nicety; losing one is harmless
    });
  };

  const clearDraft = useCallback(() => setDraftFile(null), []);

  return {
    shownPath,
    content,
    layout,
    readonly,
    tree,
    warnings,
    lint,
    related,
    linkPreviews,
    saveStatus,
    draftFile,
    clearDraft,
    typeText,
    replaceText,
    changeLayout,
    saveTree,
    saveViewState,
  };
}
