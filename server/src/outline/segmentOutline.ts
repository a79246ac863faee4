// Outline segments: each node's share of the text, with what an edit needs to know about it.
// They come from parsing the text, or, on the way back, from the spans kept in `outlineMeta`,
// so a mind-map save does not parse the base text again.

import { unescapeBlockSyntax, unescapeHeadingTail } from "./blockEscape";
import { cutSpans, type SegmentSpan } from "./cutSpans";
import type { OutlineSegment, SegmentKind } from "./types";

const ITEM_MARKER = /^(?:[-+*]|\d{1,9}[.)])/;
const KINDS: SegmentKind[] = ["document", "heading", "item", "paragraph", "code", "block"];
const SPAN_FIELDS = 8;

// A tree save follows the load of the same text, so the last few cuts are kept (read-only).
const recent = new Map<string, OutlineSegment[]>();
const RECENT_LIMIT = 16;

export function segmentOutline(source: string, title: string): OutlineSegment[] {
  const key = `${title}\u0000${source}`;
  const cached = recent.get(key);
  if (cached) return cached;
  const segments = completeSegments(source, title, cutSpans(source));
  recent.set(key, segments);
  if (recent.size > RECENT_LIMIT) recent.delete(recent.keys().next().value as string);
  return segments;
}

export function clearSegmentCache(): void {
  recent.clear();
}

/** Spans as a flat list of numbers, small enough to travel inside `outlineMeta`. */
export function encodeSpans(segments: OutlineSegment[]): number[] {
  const out: number[] = [];
  for (const s of segments) {
    out.push(KINDS.indexOf(s.kind), s.parent, s.start, s.nodeStart, s.contentStart, s.contentEnd, s.level, s.setext ? 1 : 0);
  }
  return out;
}

/** Segments from spans that came back from the UI; null when they do not fit the text. */
export function segmentsFromSpans(source: string, title: string, flat: unknown): OutlineSegment[] | null {
  if (!Array.isArray(flat) || flat.length === 0 || flat.length % SPAN_FIELDS !== 0) return null;
  if (!flat.every((v) => Number.isSafeInteger(v))) return null;
  const nums = flat as number[];
  const spans: SegmentSpan[] = [];
  for (let i = 0; i < nums.length; i += SPAN_FIELDS) {
    const [kind, parent, start, nodeStart, contentStart, contentEnd, level, setext] = nums.slice(i, i + SPAN_FIELDS);
    const index = i / SPAN_FIELDS;
    if (kind < 0 || kind >= KINDS.length || level < 0 || level > 99 || (setext !== 0 && setext !== 1)) return null;
    if (index === 0 ? parent !== -1 || start !== 0 || (kind !== 0 && kind !== 1) : parent < 0 || parent >= index) return null;
    if (index > 0 && kind === 0) return null;
    if (!(start <= nodeStart && nodeStart <= contentStart && contentStart <= contentEnd)) return null;
    const prev = spans[spans.length - 1];
    if (prev && start < prev.contentEnd) return null;
    spans.push({ kind: KINDS[kind], parent, start, nodeStart, contentStart, contentEnd, level, setext: setext === 1 });
  }
  if (spans[spans.length - 1].contentEnd > source.length) return null;
  return completeSegments(source, title, spans);
}

function completeSegments(source: string, title: string, spans: SegmentSpan[]): OutlineSegment[] {
  const segments = spans.map((span, index): OutlineSegment => {
    const end = index + 1 < spans.length ? spans[index + 1].start : source.length;
    const contIndent = blankOut(source.slice(lineStartOf(source, span.contentStart), span.contentStart));
    const seg: OutlineSegment = {
      index,
      kind: span.kind,
      parent: span.parent,
      children: [],
      start: span.start,
      nodeStart: span.nodeStart,
      contentStart: span.contentStart,
      contentEnd: span.contentEnd,
      end,
      md:
        span.kind === "document" ? title : nodeMarkdown(span, dedent(source.slice(span.contentStart, span.contentEnd), contIndent.length)),
      level: span.level,
      contIndent,
    };
    if (span.kind === "document") seg.synthetic = true;
    if (span.kind === "heading") {
      seg.setext = span.setext;
      seg.marker = span.setext
        ? (source.slice(span.contentEnd, span.contentEnd + 200).match(/\n[ \t]*([=-])/)?.[1] ?? "=")
        : "#".repeat(span.level);
    }
    if (span.kind === "item") {
      const marker = source.slice(span.nodeStart, span.nodeStart + 12).match(ITEM_MARKER)?.[0] ?? "-";
      const lineStart = lineStartOf(source, span.nodeStart);
      const before = source.slice(lineStart, span.nodeStart);
      seg.marker = marker;
      seg.itemIndent = span.start === lineStart ? before : blankOut(before);
      const gap = source.slice(span.nodeStart + marker.length, span.contentStart);
      seg.gap = /^[ \t]+$/.test(gap) ? gap : " ";
    }
    return seg;
  });
  for (const seg of segments) if (seg.parent >= 0) segments[seg.parent].children.push(seg.index);
  return segments;
}

/** A node reads as the text it shows: escapes that only keep it from being structure are undone. */
function nodeMarkdown(span: SegmentSpan, body: string): string {
  if (span.kind === "item" || span.kind === "paragraph") return unescapeBlockSyntax(body);
  if (span.kind === "heading" && !span.setext) return unescapeHeadingTail(body);
  return body;
}

export function lineStartOf(source: string, at: number): number {
  return source.lastIndexOf("\n", at - 1) + 1;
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
