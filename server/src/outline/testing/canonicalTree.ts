// The tree as the UI sends it back: its canonical form, fields in the UI's order, no extras.

import { isRichMarkdown } from "../nodeText";
import type { MindNode, MindNodeData } from "../types";

const CARRIED = ["kind", "level", "marker", "blankBefore", "unindentedBlock", "leadInBlock", "dividersBefore"];

export function canonicalTree(node: MindNode): MindNode {
  const d: MindNodeData = node.data ?? {};
  const md = d.rich === true ? (d.md ?? d.text ?? "") : (d.text ?? "");
  const data: MindNodeData = { text: d.text ?? "", md, rich: isRichMarkdown(md) };
  for (const key of CARRIED) if (d[key] !== undefined) data[key] = d[key];
  data.expand = d.expand !== false;
  return { data, children: (node.children ?? []).map(canonicalTree) };
}

/** A node as the canvas makes it for a new point (plain or rich per the UI's rule). */
export function newNode(md: string, kind: string | undefined = "item"): MindNode {
  const rich = isRichMarkdown(md);
  const data: MindNodeData = { text: md, md, rich };
  if (kind !== undefined) data.kind = kind;
  return canonicalTree({ data, children: [] });
}

/** Sets a node's markdown the way an edit on the canvas or the diagram dialog does. */
export function withMarkdown(node: MindNode, md: string): MindNode {
  const next = canonicalTree({ data: { ...node.data, text: md, md, rich: isRichMarkdown(md) }, children: node.children });
  return next;
}
