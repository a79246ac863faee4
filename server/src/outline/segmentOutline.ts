// Cuts a markdown text into outline segments, one per node, that tile the text in document order.
// Headings nest by depth, list items by list, other blocks hang under their heading or item.

import { fromMarkdown } from "mdast-util-from-markdown";
import type { Content, Heading, List, ListItem } from "mdast";
import { preambleLength } from "./preamble";
import type { OutlineSegment, SegmentKind } from "./types";

type Block = Content;

interface Builder {
  source: string;
  offset: number;
  segments: OutlineSegment[];
}

const ITEM_MARKER = /^(?:[-+*]|\d{1,9}[.)])/;

// A tree save follows the load of the same text, so the last few cuts are kept (read-only).
const recent = new Map<string, OutlineSegment[]>();
const RECENT_LIMIT = 16;

export function segmentOutline(source: string, title: string): OutlineSegment[] {
  const key = `${title}\u0000${source}`;
  const cached = recent.get(key);
  if (cached) return cached;
  const segments = cutSegments(source, title);
  recent.set(key, segments);
  if (recent.size > RECENT_LIMIT) recent.delete(recent.keys().next().value as string);
  return segments;
}

export function clearSegmentCache(): void {
  recent.clear();
}

function cutSegments(source: string, title: string): OutlineSegment[] {
  const offset = preambleLength(source);
  const tree = fromMarkdown(source.slice(offset));
  const b: Builder = { source, offset, segments: [] };
  const blocks = tree.children;

  const firstContent = blocks.find((c) => c.type !== "thematicBreak");
  const h1s = blocks.filter((c) => c.type === "heading" && c.depth === 1);
  const headingRoot = firstContent?.type === "heading" && firstContent.depth === 1 && h1s.length === 1;

  const sections: { depth: number; seg: number }[] = [];
  if (headingRoot) {
    addHeading(b, firstContent as Heading, -1, 0);
    sections.push({ depth: 1, seg: 0 });
  } else {
    b.segments.push({
      index: 0, kind: "document", parent: -1, children: [], start: 0, contentStart: 0, contentEnd: 0,
      end: 0, md: title, level: 0, contIndent: "", synthetic: true,
    });
  }

  for (const block of blocks) {
    if (headingRoot && block === firstContent) continue;
    if (block.type === "thematicBreak") continue; // its line stays in the trail of the node before
    if (block.type === "heading") {
      while (sections.length && sections[sections.length - 1].depth >= block.depth) sections.pop();
      const parent = sections.length ? sections[sections.length - 1].seg : 0;
      const seg = addHeading(b, block, parent, block.depth);
      sections.push({ depth: block.depth, seg });
      continue;
    }
    const parent = sections.length ? sections[sections.length - 1].seg : 0;
    addBlock(b, block, parent, 0);
  }

  const segs = b.segments;
  for (let i = 0; i < segs.length; i++) segs[i].end = i + 1 < segs.length ? segs[i + 1].start : source.length;
  const root = segs[0];
  root.start = 0;
  if (root.synthetic) root.contentStart = root.contentEnd = root.end;
  return segs;
}

function addBlock(b: Builder, block: Block, parent: number, listDepth: number): void {
  if (block.type === "list") {
    for (const item of (block as List).children) addItem(b, item, parent, listDepth + 1);
    return;
  }
  const kind: SegmentKind = block.type === "paragraph" ? "paragraph" : block.type === "code" ? "code" : "block";
  const [from, to] = span(b, block);
  push(b, { kind, parent, level: 0 }, from, from, to);
}

function addHeading(b: Builder, heading: Heading, parent: number, depth: number): number {
  const [from, to] = span(b, heading);
  const inline = heading.children;
  const setext = b.source[firstNonBlank(b.source, from)] !== "#";
  let contentStart = to;
  let contentEnd = to;
  if (inline.length) {
    contentStart = spanStart(b, inline[0]);
    contentEnd = spanEnd(b, inline[inline.length - 1]);
  }
  const marker = setext ? (b.source.slice(contentEnd, contentEnd + 200).match(/\n[ \t]*([=-])/)?.[1] ?? "=") : "#".repeat(heading.depth);
  return push(b, { kind: "heading", parent, level: depth || heading.depth, marker, setext }, from, contentStart, contentEnd);
}

function addItem(b: Builder, item: ListItem, parent: number, depth: number): void {
  const [from, to] = span(b, item);
  const first = item.children[0];
  const ownsFirst = first !== undefined && first.type !== "list";
  const contentStart = first ? spanStart(b, first) : to;
  const contentEnd = ownsFirst ? spanEnd(b, first) : contentStart;
  const marker = b.source.slice(from, from + 12).match(ITEM_MARKER)?.[0] ?? "-";
  const seg = push(b, { kind: "item", parent, level: depth, marker }, from, contentStart, contentEnd);
  const s = b.segments[seg];
  const lineStart = lineStartOf(b.source, from);
  s.itemIndent = s.start === lineStart ? b.source.slice(lineStart, from) : blankOut(b.source.slice(lineStart, from));
  const gap = b.source.slice(from + marker.length, contentStart);
  s.gap = /^[ \t]+$/.test(gap) ? gap : " ";
  for (const child of ownsFirst ? item.children.slice(1) : item.children) addBlock(b, child, seg, depth);
}

function push(
  b: Builder,
  fields: Pick<OutlineSegment, "kind" | "parent" | "level" | "marker" | "setext">,
  nodeStart: number,
  contentStart: number,
  contentEnd: number,
): number {
  const prev = b.segments[b.segments.length - 1];
  const floor = prev ? prev.contentEnd : 0;
  const lineStart = lineStartOf(b.source, nodeStart);
  let start = /^[ \t]*$/.test(b.source.slice(lineStart, nodeStart)) ? lineStart : nodeStart;
  if (start < floor) start = Math.min(nodeStart, Math.max(floor, start));
  const contIndent = blankOut(b.source.slice(lineStartOf(b.source, contentStart), contentStart));
  const index = b.segments.length;
  b.segments.push({
    ...fields,
    index,
    children: [],
    start,
    contentStart,
    contentEnd,
    end: contentEnd,
    md: dedent(b.source.slice(contentStart, contentEnd), contIndent.length),
    contIndent,
  });
  if (fields.parent >= 0) b.segments[fields.parent].children.push(index);
  return index;
}

function span(b: Builder, node: Block): [number, number] {
  return [spanStart(b, node), spanEnd(b, node)];
}
function spanStart(b: Builder, node: { position?: { start: { offset?: number } } }): number {
  return (node.position?.start.offset ?? 0) + b.offset;
}
function spanEnd(b: Builder, node: { position?: { end: { offset?: number } } }): number {
  return (node.position?.end.offset ?? 0) + b.offset;
}

function firstNonBlank(source: string, from: number): number {
  let i = from;
  while (source[i] === " " || source[i] === "\t") i++;
  return i;
}

export function lineStartOf(source: string, at: number): number {
  const nl = source.lastIndexOf("\n", at - 1);
  return nl + 1;
}

/** Keeps tabs and turns everything else into spaces, so the column stays the same. */
export function blankOut(text: string): string {
  return text.replace(/[^\t]/g, " ");
}

/** Body lines as the node's markdown: LF line ends, continuation lines without their indent. */
export function dedent(body: string, width: number): string {
  const lines = body.split(/\r\n|\n|\r/);
  for (let i = 1; i < lines.length; i++) {
    let k = 0;
    while (k < width && (lines[i][k] === " " || lines[i][k] === "\t")) k++;
    lines[i] = lines[i].slice(k);
  }
  return lines.join("\n");
}
