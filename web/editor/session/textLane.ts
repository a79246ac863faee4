// The text pane's saves. Typed text waits for a pause; a pick, an upload or a layout change goes
// at once. An answer clears only the text it carried. A failed save is tried again until the
// text is on disk or, when the file changed meanwhile, in a draft; until then the lane says so.
import type { SaveAnswer } from "../documentRecords";
import { textSaveDelay } from "../textTriggers";
import type { OpenDocument } from "./openDocument";
import { RetrySchedule } from "./retrySchedule";
import type { LaneHost, LaneStatus } from "./syncTypes";

/** How a save ended: on disk, in a draft because the file had changed, or not at all. */
export type SaveOutcome = "kept" | "drafted" | "failed" | "skipped";

export interface LaneOwner extends LaneHost {
  isCurrent(doc: OpenDocument): boolean;
  changed(doc: OpenDocument): void;
}

export class TextLane {
  /** The newest text typed that is not known to be on disk yet. */
  pending: string | null = null;
  /** A layout chosen whose save has not been answered yet. */
  private layoutToSave: string | null = null;
  // Counts edits, so an answer clears only the pending text it actually carried.
  private edits = 0;
  private cancelPause: (() => void) | null = null;
  private inFlight = 0;
  private readonly retry: RetrySchedule;

  constructor(
    private readonly doc: OpenDocument,
    private readonly owner: LaneOwner,
  ) {
    this.retry = new RetrySchedule(owner.clock);
  }

  get status(): LaneStatus {
    if (this.retry.failing) return "retrying";
    if (this.inFlight > 0) return "saving";
    return this.unsaved ? "unsaved" : "saved";
  }

  private get unsaved(): boolean {
    return this.pending !== null || this.layoutToSave !== null;
  }

  /** A keystroke: saved after a pause, longer inside an unfinished diagram. */
  type(text: string, caret: number) {
    this.doc.content = text;
    if (!this.doc.readonly) {
      this.edit(text);
      this.cancelPauseTimer();
      this.cancelPause = this.owner.clock.after(textSaveDelay(text, caret), () => {
        this.cancelPause = null;
        void this.send(text);
      });
    }
    this.owner.changed(this.doc);
  }

  /** Text changed by a pick or an upload: saved at once. */
  replace(text: string) {
    this.doc.content = text;
    if (!this.doc.readonly) {
      this.edit(text);
      void this.saveNow(text);
    }
    this.owner.changed(this.doc);
  }

  changeLayout(layout: string) {
    this.doc.layout = layout;
    if (!this.doc.readonly) {
      this.layoutToSave = layout;
      void this.saveNow(this.doc.content);
    }
    this.owner.changed(this.doc);
  }

  /** Text still waiting for its pause leaves now, to this document, on this document's version. */
  flush() {
    if (this.cancelPause !== null && this.pending !== null) void this.saveNow(this.pending);
  }

  /**
   * Sends the text typed now on the version last heard of, before an outside change goes on
   * screen: the server keeps it when that change was this view's own save, else drafts it.
   */
  rescue(): Promise<SaveOutcome> {
    return this.pending === null ? Promise.resolve("skipped") : this.saveNow(this.pending, true);
  }

  /** The disk version is on screen now: what was waiting is in a draft or equal to it. */
  dropPending() {
    this.cancelPauseTimer();
    this.pending = null;
    if (!this.unsaved) this.retry.settle();
    this.owner.changed(this.doc);
  }

  private edit(text: string) {
    this.pending = text;
    this.edits += 1;
  }

  private cancelPauseTimer() {
    this.cancelPause?.();
    this.cancelPause = null;
  }

  private saveNow(text: string, rescue = false): Promise<SaveOutcome> {
    this.cancelPauseTimer();
    return this.send(text, rescue);
  }

  private async send(text: string, rescue = false): Promise<SaveOutcome> {
    const doc = this.doc;
    if (doc.readonly) return "skipped";
    const carried = this.edits;
    const layout = this.layoutToSave ?? undefined;
    const request = doc.nextRequest();
    this.retry.cancelPending();
    this.inFlight += 1;
    this.owner.changed(doc);
    try {
      const answer = await this.owner.api.putText({
        path: doc.path,
        content: text,
        layout,
        baseHash: doc.textBase,
        viewId: this.owner.viewId,
      });
      return this.take(answer, carried, layout, request, rescue);
    } catch (error) {
      this.failed(error);
      return "failed";
    } finally {
      this.inFlight -= 1;
      this.owner.changed(doc);
    }
  }

  private take(answer: SaveAnswer, carried: number, layout: string | undefined, request: number, rescue: boolean): SaveOutcome {
    const doc = this.doc;
    // The server stores a layout with any answer, a conflict included.
    if (layout !== undefined && this.layoutToSave === layout) this.layoutToSave = null;
    if (this.edits === carried) this.pending = null;
    if (!this.unsaved) this.retry.settle();
    if (!answer.conflict) {
      doc.applyTextAnswer(answer, request);
      return "kept";
    }
    const serverText = answer.warnings?.[0];
    if (rescue || !this.owner.isCurrent(doc)) {
      if (answer.draftFile) {
        doc.draftFile = answer.draftFile;
        this.owner.notify({ kind: "draftKept", serverText });
      }
      return "drafted";
    }
    if (this.pending !== null) {
      // Typed after this save left, on the same old version: it goes the same way, into a
      // draft, before the disk version replaces it on screen.
      if (answer.draftFile) doc.draftFile = answer.draftFile;
      void this.saveNow(this.pending);
      return "drafted";
    }
    // The disk version wins on screen; a later keystroke must not overwrite it unseen.
    this.cancelPauseTimer();
    doc.draftFile = answer.draftFile ?? null;
    doc.applyTextConflict(answer, request);
    this.owner.notify({ kind: "conflictReloaded", serverText });
    return "drafted";
  }

  private failed(error: unknown) {
    // A newer save carried everything already.
    if (!this.unsaved) return;
    if (!this.retry.failing) this.owner.notify({ kind: "saveFailed", lane: "text", error });
    this.retry.failed(() => {
      if (this.unsaved) {
        void this.saveNow(this.pending ?? this.doc.content);
      } else {
        this.retry.settle();
        this.owner.changed(this.doc);
      }
    });
  }
}
