// The document page's records: a document with its mind map, saves, view state and images.

/** Node data as the UI sends and receives it; the layout fields are the server's, carried back unchanged. */
export interface MindNodeData {
  text?: string;
  md?: string;
  rich?: boolean;
  kind?: string;
  level?: number;
  marker?: string;
  blankBefore?: boolean;
  expand?: boolean;
  [field: string]: unknown;
}

export interface MindNode {
  data: MindNodeData;
  children: MindNode[];
}

/** What a map save needs to find the original bytes again; the UI returns it unchanged. */
export interface OutlineMeta {
  format: 1;
  /** SHA-256 of `source`, so a stale record can be told apart from the file on disk. */
  baseHash: string;
  source: string;
  title: string;
  /** Each node's place in `source` (eight numbers per node), so a save need not parse it again. */
  spans?: number[];
}

export interface LintIssue {
  /** The rule's number, as the UI shows it ("R1: …"). */
  rule: string;
  msg: string;
}

export interface LintResult {
  ok: boolean;
  issues: LintIssue[];
}

export interface ViewState {
  /** Folded nodes by label path. */
  folds: Record<string, boolean>;
}

/** Answer of GET /api/doc. */
export interface DocumentRecord {
  path: string;
  content: string;
  /** SHA-256 of the file's bytes: the version a save names as its base. */
  hash: string;
  layout: string;
  readonly: boolean;
  /** Null when the document is not offered as a map (too large, too deep). */
  outlineMeta: OutlineMeta | null;
  mindTree: MindNode | null;
  viewState: ViewState;
  warnings: string[];
  /** The note rules' findings, for notes only. */
  docLint: LintResult | null;
}

/** Body of PUT /api/doc: the text, or the map with its outlineMeta, over the version `baseHash`. */
export interface SaveBody {
  path: string;
  baseHash: string;
  content?: string;
  mindTree?: MindNode | null;
  outlineMeta?: OutlineMeta | null;
  layout?: string;
  /** Which view saved ("editor" or "mindmap") and its id, so its own saves never count as conflicts. */
  source?: "editor" | "mindmap";
  viewId?: string;
}

/** Answer of PUT /api/doc: the document as it now is; on a conflict the text went to `draftFile`. */
export interface SaveAnswer extends DocumentRecord {
  conflict: boolean;
  draftFile?: string;
}

/** Body of PUT /api/doc/view-state. */
export interface ViewStateBody {
  path: string;
  viewState: ViewState;
}

/** Body of POST /api/assets/paste. */
export interface PasteBody {
  /** The document the image goes into. */
  target_path: string;
  /** data:image/…;base64,… */
  data_url: string;
}

/** Answer of POST /api/assets/paste. */
export interface PasteAnswer {
  path: string;
  /** The reference to insert, e.g. ![](assets/….png). */
  markdown: string;
  assetPath: string;
  mediaType: string;
  size: number;
  /** The same image was pasted before; that file is used. */
  deduplicated: boolean;
  warnings: string[];
}
