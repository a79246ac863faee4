// One document as the view knows it: the version its saves go on, what is on screen, and the
// order of its requests. Answers about it apply here and nowhere else, so an answer that
// arrives after the view moved to another document never touches that one.
import type { DocLint, DocumentRecord, SaveAnswer } from "../documentRecords";
import type { MindNode } from "../mindNode";

export const DEFAULT_LAYOUT = "logicalStructure";

export class OpenDocument {
  /** The version on disk this view last heard of: the base of the map's next save. */
  hash = "";
  /**
   * The version the text on screen comes from: the base of the text pane's next save. It lags
   * behind `hash` while a map save's answer leaves typed text on screen that predates it, so
   * that text goes to a draft rather than over the map's save or an outside change.
   */
  textBase = "";
  /** The text of the version `hash` names. */
  private diskContent = "";
  outlineMeta: unknown = null;
  readonly = false;
  content = "";
  layout = DEFAULT_LAYOUT;
  tree: MindNode | null = null;
  warnings: string[] = [];
  lint: DocLint | null = null;
  draftFile: string | null = null;
  shownPath: string | null = null;
  shownNoteId: string | null = null;
  /** An outside change arrived while map saves were on their way; looked at once they are answered. */
  lookAgain = false;
  /** Counts trees put on the canvas from elsewhere than its own edits (loads, text saves, conflicts). */
  canvasEpoch = 0;
  private sent = 0;
  private applied = 0;

  constructor(
    readonly path: string,
    readonly noteId: string | null,
    previous: OpenDocument | null,
  ) {
    // Until its record arrives, the screen keeps showing the previous document.
    if (previous) {
      this.content = previous.content;
      this.layout = previous.layout;
      this.readonly = previous.readonly;
      this.tree = previous.tree;
      this.warnings = previous.warnings;
      this.lint = previous.lint;
      this.shownPath = previous.shownPath;
      this.shownNoteId = previous.shownNoteId;
    }
  }

  /** Numbers a request in the order it leaves; the server takes them in that order. */
  nextRequest(): number {
    this.sent += 1;
    return this.sent;
  }

  /**
   * Whether an answer to `request` is newer than everything applied so far. Answers may arrive
   * in any order; an older one describes an older state of the file and must not bring it back.
   */
  isNewest(request: number): boolean {
    return request > this.applied;
  }

  private markApplied(request: number) {
    this.applied = Math.max(this.applied, request);
  }

  applyRecord(record: DocumentRecord, request: number) {
    this.markApplied(request);
    this.shownPath = this.path;
    this.shownNoteId = this.noteId;
    this.content = record.content ?? "";
    this.hash = record.hash ?? "";
    this.textBase = this.hash;
    this.diskContent = this.content;
    this.layout = record.layout || DEFAULT_LAYOUT;
    this.readonly = record.readonly === true;
    this.outlineMeta = record.outlineMeta ?? null;
    this.showTree(record.mindTree ?? null);
    this.warnings = record.warnings ?? [];
    this.lint = record.docLint ?? null;
  }

  /** What a text save's answer changes: the version, layout, outline record, map and warnings. */
  applyTextAnswer(answer: SaveAnswer, request: number) {
    if (!this.isNewest(request)) return;
    this.markApplied(request);
    this.noteVersion(answer);
    this.textBase = this.hash;
    if (answer.layout) this.layout = answer.layout;
    if (answer.outlineMeta !== undefined) this.outlineMeta = answer.outlineMeta;
    if (answer.mindTree !== undefined) this.showTree(answer.mindTree);
    this.warnings = answer.warnings ?? [];
  }

  /**
   * What a map save's answer changes. The map already shows its tree; the text follows it,
   * unless text typed meanwhile is still on its way (it must not vanish from under the caret).
   */
  applyTreeAnswer(answer: SaveAnswer, request: number, textPending: boolean) {
    // The map's tree went to a draft: say where, whatever else arrived since.
    if (answer.conflict && answer.draftFile) this.draftFile = answer.draftFile;
    if (!this.isNewest(request)) return;
    this.markApplied(request);
    this.noteVersion(answer);
    if (!textPending) this.showNewestText();
    if (answer.outlineMeta !== undefined) this.outlineMeta = answer.outlineMeta;
    this.warnings = answer.warnings ?? [];
    // The disk version goes back on the canvas after a conflict.
    if (answer.conflict && answer.draftFile) this.showTree(answer.mindTree ?? null);
  }

  /**
   * A text save met a conflict: the newest version heard of goes on screen, which is this
   * answer's unless a newer one arrived first.
   */
  applyTextConflict(answer: SaveAnswer, request: number) {
    if (this.isNewest(request)) this.applyTextAnswer(answer, request);
    this.showNewestText();
  }

  private noteVersion(answer: SaveAnswer) {
    if (answer.hash !== undefined) this.hash = answer.hash;
    if (answer.content !== undefined) this.diskContent = answer.content;
  }

  /** Puts the text of the newest version heard of on screen. */
  showNewestText() {
    this.content = this.diskContent;
    this.textBase = this.hash;
  }

  private showTree(tree: MindNode | null) {
    this.tree = tree;
    this.canvasEpoch += 1;
  }
}
