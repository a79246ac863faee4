// Markdown → mind-map tree, plus the record that lets a tree come back as the same bytes.

import { createHash } from "node:crypto";
import { nodeTextFields } from "./nodeText";
import { encodeSpans, segmentOutline } from "./segmentOutline";
import type { MindNode, MindNodeData, OutlineMeta, OutlineSegment } from "./types";

/** Label path (labels joined by U+0000) → expanded; as the UI saves it in the view state. */
export type Folds = Record<string, boolean>;

export interface OutlineOptions {
  /** Label of the root when the text has no single top heading (e.g. the file's name). */
  title?: string;
  folds?: Folds;
}

export function markdownToOutline(
  source: string,
  options: OutlineOptions = {},
): {
  mindTree: MindNode;
  outlineMeta: OutlineMeta;
} {
  const title = options.title ?? "Document";
  const segments = segmentOutline(source, title);
  const mindTree = treeFromSegments(segments, options.folds ?? {});
  const outlineMeta: OutlineMeta = { format: 1, baseHash: sha256(source), source, title, spans: encodeSpans(segments) };
  return { mindTree, outlineMeta };
}

export function sha256(text: string | Uint8Array): string {
  return createHash("sha256").update(text).digest("hex");
}

function treeFromSegments(segments: OutlineSegment[], folds: Folds): MindNode {
  const build = (seg: OutlineSegment, parentPath: string | null): MindNode => {
    const data = nodeData(seg);
    const label = data.rich ? (data.md ?? data.text ?? "") : (data.text ?? "");
    const path = parentPath === null ? label : `${parentPath}\u0000${label}`;
    const children = seg.children.map((c) => build(segments[c], path));
    if (children.length && folds[path] === false) data.expand = false;
    return { data, children };
  };
  return build(segments[0], null);
}

function nodeData(seg: OutlineSegment): MindNodeData {
  const data: MindNodeData = { ...nodeTextFields(seg.md), kind: seg.kind };
  if (seg.level) data.level = seg.level;
  if (seg.marker) data.marker = seg.marker;
  data.expand = true;
  return data;
}
