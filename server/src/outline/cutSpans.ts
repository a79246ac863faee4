// Cuts a markdown text into spans, one per outline node, in document order. Headings nest by
// depth, list items by list, other blocks hang under their heading or item.

import { fromMarkdown } from "mdast-util-from-markdown";
import type { Content, Heading, List, ListItem } from "mdast";
import { preambleLength } from "./preamble";
import type { SegmentKind } from "./types";

/** Where one node sits in the text; everything else about it is read back from the text. */
export interface SegmentSpan {
  kind: SegmentKind;
  parent: number;
  /** Where the node's share of the text begins (its line start when only indent precedes it). */
  start: number;
  /** Where the node itself begins: its marker or its first character. */
  nodeStart: number;
  contentStart: number;
  contentEnd: number;
  level: number;
  setext: boolean;
}

interface Cutter {
  source: string;
  offset: number;
  spans: SegmentSpan[];
}

export function cutSpans(source: string): SegmentSpan[] {
  const offset = preambleLength(source);
  const blocks = fromMarkdown(source.slice(offset)).children;
  const c: Cutter = { source, offset, spans: [] };

  const firstContent = blocks.find((b) => b.type !== "thematicBreak");
  const h1s = blocks.filter((b) => b.type === "heading" && b.depth === 1);
  const headingRoot = firstContent?.type === "heading" && firstContent.depth === 1 && h1s.length === 1;

  const sections: { depth: number; span: number }[] = [];
  if (headingRoot) {
    addHeading(c, firstContent as Heading, -1);
    c.spans[0].start = 0; // the root's lead holds the front matter
    sections.push({ depth: 1, span: 0 });
  } else {
    c.spans.push({ kind: "document", parent: -1, start: 0, nodeStart: 0, contentStart: 0, contentEnd: 0, level: 0, setext: false });
  }

  for (const block of blocks) {
    if (headingRoot && block === firstContent) continue;
    if (block.type === "thematicBreak") continue; // its line stays in the trail of the node before
    if (block.type === "heading") {
      while (sections.length && sections[sections.length - 1].depth >= block.depth) sections.pop();
      const span = addHeading(c, block, sections.length ? sections[sections.length - 1].span : 0);
      sections.push({ depth: block.depth, span });
      continue;
    }
    addBlock(c, block, sections.length ? sections[sections.length - 1].span : 0, 0);
  }

  const root = c.spans[0];
  if (root.kind === "document") root.contentStart = root.contentEnd = c.spans[1]?.start ?? source.length;
  return c.spans;
}

function addBlock(c: Cutter, block: Content, parent: number, listDepth: number): void {
  if (block.type === "list") {
    for (const item of (block as List).children) addItem(c, item, parent, listDepth + 1);
    return;
  }
  const kind: SegmentKind = block.type === "paragraph" ? "paragraph" : block.type === "code" ? "code" : "block";
  const from = startOf(c, block);
  push(c, { kind, parent, level: 0, setext: false }, from, from, endOf(c, block));
}

function addHeading(c: Cutter, heading: Heading, parent: number): number {
  const from = startOf(c, heading);
  const to = endOf(c, heading);
  const inline = heading.children;
  let i = from;
  while (c.source[i] === " " || c.source[i] === "\t") i++;
  const contentStart = inline.length ? startOf(c, inline[0]) : to;
  const contentEnd = inline.length ? endOf(c, inline[inline.length - 1]) : to;
  return push(c, { kind: "heading", parent, level: heading.depth, setext: c.source[i] !== "#" }, from, contentStart, contentEnd);
}

function addItem(c: Cutter, item: ListItem, parent: number, depth: number): void {
  const first = item.children[0];
  const ownsFirst = first !== undefined && first.type !== "list";
  const contentStart = first ? startOf(c, first) : endOf(c, item);
  const contentEnd = ownsFirst ? endOf(c, first) : contentStart;
  const span = push(c, { kind: "item", parent, level: depth, setext: false }, startOf(c, item), contentStart, contentEnd);
  for (const child of ownsFirst ? item.children.slice(1) : item.children) addBlock(c, child, span, depth);
}

function push(
  c: Cutter,
  fields: Pick<SegmentSpan, "kind" | "parent" | "level" | "setext">,
  nodeStart: number,
  contentStart: number,
  contentEnd: number,
): number {
  const prev = c.spans[c.spans.length - 1];
  const floor = prev ? prev.contentEnd : 0;
  const lineStart = c.source.lastIndexOf("\n", nodeStart - 1) + 1;
  let start = /^[ \t]*$/.test(c.source.slice(lineStart, nodeStart)) ? lineStart : nodeStart;
  if (start < floor) start = Math.min(nodeStart, floor);
  c.spans.push({ ...fields, start, nodeStart, contentStart, contentEnd });
  return c.spans.length - 1;
}

function startOf(c: Cutter, node: { position?: { start: { offset?: number } } }): number {
  return (node.position?.start.offset ?? 0) + c.offset;
}
function endOf(c: Cutter, node: { position?: { end: { offset?: number } } }): number {
  return (node.position?.end.offset ?? 0) + c.offset;
}
