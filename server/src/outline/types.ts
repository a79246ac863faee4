// Shapes shared by both directions of the outline conversion.
import type { MindNodeData, MindNode, OutlineMeta } from "@sorvanta/contract/documentRecords";
export type { MindNodeData, MindNode, OutlineMeta };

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
