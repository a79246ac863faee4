// One document view's link to the file on disk: loads (plain and after outside changes), the
// text and map save lanes, echo detection, conflicts and drafts. Plain state, no React: the
// view subscribes and reads snapshots.
import type { MindNode, ViewState } from "../mindNode";
import { MapLane, type MapLaneOwner } from "./mapLane";
import { DEFAULT_LAYOUT, OpenDocument } from "./openDocument";
import { RetrySchedule } from "./retrySchedule";
import type { Clock, DocumentApi, DocumentSnapshot, SyncNotice } from "./syncTypes";
import { TextLane } from "./textLane";

export interface DocumentSyncOptions {
  api: DocumentApi;
  clock: Clock;
  /** Named in each save: the server lets this view's overlapping saves through, and keeps any
   *  other window's save on an old version in a draft. */
  viewId: string;
  notify(notice: SyncNotice): void;
}

interface Lanes {
  text: TextLane;
  map: MapLane;
  /** Reloads after an outside change that failed, tried again until one lands. */
  reload: RetrySchedule;
}

const NOTHING_SHOWN: DocumentSnapshot = {
  shownPath: null,
  shownNoteId: null,
  recordSeq: 0,
  content: "",
  layout: DEFAULT_LAYOUT,
  readonly: false,
  tree: null,
  warnings: [],
  lint: null,
  draftFile: null,
  textStatus: "saved",
  mapStatus: "saved",
};

export class DocumentSync {
  private doc: OpenDocument | null = null;
  private readonly lanes = new WeakMap<OpenDocument, Lanes>();
  private readonly listeners = new Set<() => void>();
  private snapshot = NOTHING_SHOWN;
  private recordSeq = 0;
  private readonly host: MapLaneOwner;

  constructor(private readonly options: DocumentSyncOptions) {
    this.host = {
      api: options.api,
      clock: options.clock,
      viewId: options.viewId,
      notify: (notice) => options.notify(notice),
      isCurrent: (doc) => doc === this.doc,
      changed: (doc) => {
        if (doc === this.doc) this.publish();
      },
      textPending: (doc) => this.lanesOf(doc).text.pending !== null,
      mapIdle: (doc) => {
        if (!doc.lookAgain) return;
        doc.lookAgain = false;
        void this.load(doc, true);
      },
    };
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): DocumentSnapshot => this.snapshot;

  /** Shows another document. Text typed in the previous one and waiting goes to that one. */
  open(path: string, noteId: string | null = null) {
    const previous = this.doc;
    if (previous) this.lanesOf(previous).text.flush();
    const doc = new OpenDocument(path, noteId, previous);
    this.lanes.set(doc, {
      text: new TextLane(doc, this.host),
      map: new MapLane(doc, this.host),
      reload: new RetrySchedule(this.options.clock),
    });
    this.doc = doc;
    this.publish();
    void this.load(doc, false);
  }

  /** The view goes away: text waiting for its pause leaves now. Saves that failed keep trying. */
  leave() {
    if (this.doc) this.lanesOf(this.doc).text.flush();
  }

  /** The vault changed on disk: maybe this document, maybe by this view's own save. */
  outsideChange() {
    if (this.doc) void this.load(this.doc, true);
  }

  typeText(text: string, caret: number) {
    if (this.doc) this.lanesOf(this.doc).text.type(text, caret);
  }

  replaceText(text: string) {
    if (this.doc) this.lanesOf(this.doc).text.replace(text);
  }

  changeLayout(layout: string) {
    if (this.doc) this.lanesOf(this.doc).text.changeLayout(layout);
  }

  saveTree(tree: MindNode) {
    if (this.doc) this.lanesOf(this.doc).map.save(tree);
  }

  saveViewState(viewState: ViewState) {
    if (!this.doc) return;
    this.options.api.putViewState(this.doc.path, viewState).catch(() => {
      // the view state is a nicety; losing one is harmless
    });
  }

  clearDraft() {
    if (!this.doc) return;
    this.doc.draftFile = null;
    this.publish();
  }

  private lanesOf(doc: OpenDocument): Lanes {
    return this.lanes.get(doc) as Lanes;
  }

  private async load(doc: OpenDocument, external: boolean) {
    const { text, map, reload } = this.lanesOf(doc);
    // While the map's saves are on their way, a change seen on disk is most likely one of them,
    // whose answer has not arrived: putting it on the map would take back the edits made since.
    // It is looked at again once they are answered.
    if (external && map.active) {
      doc.lookAgain = true;
      return;
    }
    const request = doc.nextRequest();
    if (external) reload.cancelPending();
    try {
      const record = await this.options.api.fetchDocument(doc.path);
      if (doc !== this.doc) return;
      if (external) reload.settle();
      // The version this view knows already, or an older one than an answer already applied.
      if (external && (record.hash === doc.hash || !doc.isNewest(request))) return;
      while (external && text.pending !== null && text.pending !== record.content) {
        const outcome = await text.rescue();
        if (doc !== this.doc) return;
        // Kept: the version read was this view's own earlier save, whose answer is still on its
        // way; the text on screen is the one on disk now, and stays. Failed: tried again later,
        // on the same version, so the outside change is not lost either.
        if (outcome !== "drafted") return;
      }
      // The text waiting to be saved is in a draft now or equal to the disk version; sending it
      // later would overwrite the outside change unseen.
      if (external) text.dropPending();
      if (doc.isNewest(request)) {
        doc.applyRecord(record, request);
      } else {
        // Newer answers arrived during the rescue: the version read is old already.
        doc.showNewestText();
        this.publish();
        return;
      }
      this.recordSeq += 1;
      this.publish();
    } catch (error) {
      if (doc !== this.doc) return;
      if (!reload.failing) this.options.notify({ kind: "loadFailed", error });
      // The file changed and the view did not get to see how: it looks again, or it would stay on
      // the old version (its next save drafted) until the next change.
      if (external) reload.failed(() => void this.load(doc, true));
    }
  }

  private publish() {
    const doc = this.doc;
    if (!doc) return;
    const { text, map } = this.lanesOf(doc);
    this.snapshot = {
      shownPath: doc.shownPath,
      shownNoteId: doc.shownNoteId,
      recordSeq: this.recordSeq,
      content: doc.content,
      layout: doc.layout,
      readonly: doc.readonly,
      tree: doc.tree,
      warnings: doc.warnings,
      lint: doc.lint,
      draftFile: doc.draftFile,
      textStatus: text.status,
      mapStatus: map.status,
    };
    for (const listener of this.listeners) listener();
  }
}
