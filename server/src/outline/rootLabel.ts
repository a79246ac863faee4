// A document without a single top heading shows its name at the centre of the map. That label
// has no place in the text, so an edit of it cannot be saved; the caller tells the person.

import { markdownOfNode } from "./nodeText";
import { segmentOutline, segmentsFromSpans } from "./segmentOutline";
import type { MindNode, OutlineMeta } from "./types";

export function rootEditIgnored(tree: MindNode, meta: OutlineMeta): boolean {
  const segments = segmentsFromSpans(meta.source, meta.title, meta.spans) ?? segmentOutline(meta.source, meta.title);
  return segments[0].synthetic === true && markdownOfNode(tree.data ?? {}) !== meta.title;
}
