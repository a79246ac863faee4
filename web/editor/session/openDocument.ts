// One document as the view knows it: the version its saves go on, what is on screen, and the
// order of its requests. Answers about it apply here and nowhere else, so an answer that
// arrives after the view moved to another document never touches that one.
import type { DocLint, DocumentRecord, SaveAnswer } from "../documentRecords";
import type { MindNode } from "../mindNode";

export const DEFAULT_LAYOUT = "logicalStructure";

export class OpenDocument {
  /** The version on disk this view last heard of: the base of its next save. */
  hash = "";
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
    this.layout = record.layout || DEFAULT_LAYOUT;
    this.readonly = record.readonly === true;
    this.outlineMeta = record.outlineMeta ?? null;
    this.tree = record.mindTree ?? null;
    this.warnings = record.warnings ?? [];
    this.lint = record.docLint ?? null;
  }

  /** What a text save's answer changes: the version, layout, outline record, map and warnings. */
  applyTextAnswer(answer: SaveAnswer, request: number) {
    if (!this.isNewest(request)) return;
    this.markApplied(request);
    if (answer.hash !== undefined) this.hash = answer.hash;
    if (answer.layout) this.layout = answer.layout;
    if (answer.outlineMeta !== undefined) this.outlineMeta = answer.outlineMeta;
    if (answer.mindTree !== undefined) this.tree = answer.mindTree;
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
    if (!textPending) this.content = answer.content ?? this.content;
    if (answer.hash !== undefined) this.hash = answer.hash;
    if (answer.outlineMeta !== undefined) this.outlineMeta = answer.outlineMeta;
    this.warnings = answer.warnings ?? [];
    // The disk version goes back on the canvas after a conflict.
    if (answer.conflict && answer.draftFile) this.tree = answer.mindTree ?? null;
  }
}
