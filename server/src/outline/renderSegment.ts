// Text of one node when it did not come through unchanged: an edited node keeps its own lead and
// trail; a new or moved node takes the style of its siblings.

import { escapeBlockSyntax, escapeHeadingTail } from "./blockEscape";
import { blankOut } from "./segmentOutline";
import type { OutlineSegment } from "./types";

export interface ItemStyle {
  indent: string;
  marker: string;
  gap: string;
}

export function renderLines(md: string, indent: string, eol: string): string {
  return md
    .split("\n")
    .map((line, i) => (i === 0 || line === "" ? line : indent + line))
    .join(eol);
}

/** Drops blank lines around the text; for prose also the indent of its first line. */
export function tidyMarkdown(md: string, prose: boolean): string {
  let lines = md.replace(/\r\n?/g, "\n").split("\n");
  while (lines.length > 1 && lines[0].trim() === "") lines.shift();
  while (lines.length > 1 && lines[lines.length - 1].trim() === "") lines.pop();
  if (prose) lines = [lines[0].trimStart(), ...lines.slice(1)];
  return lines.join("\n");
}

function oneLine(md: string): string {
  return md.replace(/\s*\n\s*/g, " ").trim();
}

/** An edited node in its old place: same lead and trail, new body. */
export function renderEdited(source: string, seg: OutlineSegment, md: string, eol: string): string {
  const lead = source.slice(seg.start, seg.contentStart);
  let trail = source.slice(seg.contentEnd, seg.end);
  let body: string;
  if (seg.kind === "heading" && !seg.setext) body = escapeHeadingTail(oneLine(md));
  else if (seg.kind === "heading") {
    body = renderLines(tidyMarkdown(md, true), "", eol);
    if (body.trim() === "") {
      // An empty setext heading would turn its underline into text; write the empty heading instead.
      trail = trail.replace(/^[ \t]*\r?\n[ \t]*[=-]+[ \t]*/, "");
      return lead + "#".repeat(seg.level) + trail;
    }
  } else {
    const prose = seg.kind === "item" || seg.kind === "paragraph";
    const tidy = tidyMarkdown(md, prose);
    body = renderLines(prose ? escapeBlockSyntax(tidy) : tidy, seg.contIndent, eol);
  }
  const needsSpace = body !== "" && (seg.kind === "item" || seg.kind === "heading") && /[^\s]$/.test(lead);
  return lead + (needsSpace ? " " : "") + body + trail;
}

export function renderFreshItem(md: string, style: ItemStyle, eol: string): { text: string; childIndent: string } {
  const lead = style.indent + style.marker + style.gap;
  const childIndent = blankOut(lead);
  return { text: lead + renderLines(escapeBlockSyntax(tidyMarkdown(md, true)), childIndent, eol) + eol, childIndent };
}

export function renderFreshHeading(md: string, level: number, eol: string): string {
  return "#".repeat(level) + " " + escapeHeadingTail(oneLine(md)) + eol;
}

export function renderFreshBlock(md: string, indent: string, prose: boolean, eol: string): string {
  const tidy = tidyMarkdown(md, prose);
  if (tidy.trim() === "") return "";
  const body = prose ? escapeBlockSyntax(tidy) : tidy;
  return indent + renderLines(body, indent, eol) + eol;
}
