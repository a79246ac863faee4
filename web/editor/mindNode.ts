// The document tree exchanged with the server, and the view state saved beside it.

/** Fields of the server's outline conversion that the UI carries through untouched. */
export const OUTLINE_LAYOUT_FIELDS = ["level", "marker", "blankBefore", "unindentedBlock", "leadInBlock", "dividersBefore"] as const;

export type OutlineLayoutField = (typeof OUTLINE_LAYOUT_FIELDS)[number];

export interface MindNodeData {
  text?: string;
  md?: string;
  rich?: boolean;
  kind?: string;
  level?: unknown;
  marker?: unknown;
  blankBefore?: unknown;
  unindentedBlock?: unknown;
  leadInBlock?: unknown;
  dividersBefore?: unknown;
  expand?: boolean;
  /** The canvas adds its own fields (uid, isActive, …); they never leave the UI. */
  [canvasField: string]: unknown;
}

export interface MindNode {
  data: MindNodeData;
  children: MindNode[];
}

/** Label path (labels joined with U+0000) → expanded. */
export type Folds = Record<string, boolean>;

export interface ViewState {
  folds: Folds;
}
