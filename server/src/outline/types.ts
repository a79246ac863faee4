// Shapes shared by both directions of the outline conversion.

/** Node data as the UI sends and receives it; the layout fields are ours and only carried by the UI. */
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

/** What a tree save needs to find the original bytes again; the UI returns it unchanged. */
export interface OutlineMeta {
  format: 1;
  /** SHA-256 of `source`, so a stale record can be told apart from the file on disk. */
  baseHash: string;
  source: string;
  title: string;
  /** Each node's place in `source` (eight numbers per node), so a save need not parse it again. */
  spans?: number[];
}

export type SegmentKind = "document" | "heading" | "item" | "paragraph" | "code" | "block";

/**
 * One node's share of the source. Consecutive segments tile the whole text:
 * [start, contentStart) is the lead (indent, marker, heading hashes), [contentStart, contentEnd)
 * the body shown as `md`, and [contentEnd, end) the trail (line end, blank lines, underline).
 */
export interface OutlineSegment {
  index: number;
  kind: SegmentKind;
  parent: number;
  children: number[];
  start: number;
  nodeStart: number;
  contentStart: number;
  contentEnd: number;
  end: number;
  md: string;
  /** Heading depth, list depth, or 0. */
  level: number;
  marker?: string;
  setext?: boolean;
  /** Whitespace that continuation lines of the body carry. */
  contIndent: string;
  /** For items: what stands before the marker, and between marker and text. */
  itemIndent?: string;
  gap?: string;
  /** The root when it is not a heading of the text: its label has no bytes of its own. */
  synthetic?: boolean;
}
