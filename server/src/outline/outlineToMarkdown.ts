// Mind-map tree → markdown. Every node that came back unchanged, in its old place, is written as
// its original bytes; only edited, new and moved nodes are rendered, so an unchanged tree gives
// the original text by construction and an edit touches only its own lines.

import { alignTrees, type Alignment } from "./alignTrees";
import { markdownOfNode } from "./nodeText";
import { renderEdited, renderFreshBlock, renderFreshHeading, renderFreshItem, type ItemStyle } from "./renderSegment";
import { segmentOutline, segmentsFromSpans } from "./segmentOutline";
import type { MindNode, OutlineMeta, OutlineSegment, SegmentKind } from "./types";

interface Chunk {
  text: string;
  kind: SegmentKind;
  /** Segment whose original trail the text ends with, or -1 for freshly rendered text. */
  orig: number;
}

interface Context {
  /** The parent's segment when the parent stayed in place, else -1. */
  origParent: number;
  childIndent: string;
  headingLevel: number;
  inItem: boolean;
}

const ORDERED = /^(\d{1,9})([.)])$/;

export function outlineToMarkdown(tree: MindNode, meta: OutlineMeta): string {
  const source = meta.source;
  const segments = segmentsFromSpans(source, meta.title, meta.spans) ?? segmentOutline(source, meta.title);
  const writer = new OutlineWriter(source, segments, alignTrees(segments, tree));
  return writer.write(tree);
}

class OutlineWriter {
  private readonly m_chunks: Chunk[] = [];
  private readonly m_eol: string;

  constructor(
    private readonly m_source: string,
    private readonly m_segments: OutlineSegment[],
    private readonly m_alignment: Alignment,
  ) {
    const nl = m_source.indexOf("\n");
    this.m_eol = nl > 0 && m_source[nl - 1] === "\r" ? "\r\n" : "\n";
  }

  write(tree: MindNode): string {
    const root = this.m_segments[0];
    if (root.synthetic) {
      // The root's label has no bytes in the text, so only its lead (front matter) is kept.
      this.m_chunks.push({ text: this.m_source.slice(0, root.end), kind: "document", orig: 0 });
    } else {
      this.m_chunks.push({ text: this.keptOrEdited(root, markdownOfNode(tree.data ?? {})), kind: "heading", orig: 0 });
    }
    this.emitChildren(tree, { origParent: 0, childIndent: "", headingLevel: root.synthetic ? 0 : 1, inItem: false });
    return this.join();
  }

  private keptOrEdited(seg: OutlineSegment, md: string): string {
    return md === seg.md ? this.m_source.slice(seg.start, seg.end) : renderEdited(this.m_source, seg, md, this.m_eol);
  }

  private emitChildren(node: MindNode, ctx: Context): void {
    const children = node.children ?? [];
    let lastStyle: ItemStyle | undefined;
    let lastNumber: number | undefined;
    let lastHeading: number | undefined;
    children.forEach((child, i) => {
      const md = markdownOfNode(child.data ?? {});
      const s = this.m_alignment.get(child);
      const seg = s === undefined ? undefined : this.m_segments[s];
      if (seg && ctx.origParent >= 0 && seg.parent === ctx.origParent) {
        this.m_chunks.push({ text: this.keptOrEdited(seg, md), kind: seg.kind, orig: seg.index });
        if (seg.kind === "item") {
          lastStyle = { indent: seg.itemIndent ?? "", marker: seg.marker ?? "-", gap: seg.gap ?? " " };
          const n = ORDERED.exec(lastStyle.marker);
          lastNumber = n ? Number(n[1]) : undefined;
        }
        if (seg.kind === "heading") lastHeading = seg.level;
        this.emitChildren(child, {
          origParent: seg.index,
          childIndent: seg.kind === "heading" || seg.kind === "document" ? "" : seg.contIndent,
          headingLevel: seg.kind === "heading" ? seg.level : ctx.headingLevel,
          inItem: ctx.inItem || seg.kind === "item",
        });
        return;
      }

      const kind = seg?.kind ?? String(child.data?.kind ?? "item");
      const level = lastHeading ?? ctx.headingLevel + 1;
      if (kind === "heading" && !ctx.inItem && level <= 6) {
        this.m_chunks.push({ text: renderFreshHeading(md, level, this.m_eol), kind: "heading", orig: -1 });
        lastHeading = level;
        this.emitChildren(child, { origParent: -1, childIndent: "", headingLevel: level, inItem: false });
        return;
      }
      if (kind === "paragraph" || kind === "code" || kind === "block") {
        const text = renderFreshBlock(md, ctx.childIndent, kind === "paragraph", this.m_eol);
        this.m_chunks.push({ text, kind, orig: -1 });
        this.emitChildren(child, { ...ctx, origParent: -1 });
        return;
      }
      const style = this.freshItemStyle(ctx, children, i, lastStyle, seg?.marker ?? child.data?.marker);
      const ordered = ORDERED.exec(style.marker);
      if (ordered) {
        const number = lastNumber !== undefined ? lastNumber + 1 : Number(ordered[1]);
        style.marker = `${number}${ordered[2]}`;
        lastNumber = number;
      }
      const item = renderFreshItem(md, style, this.m_eol);
      this.m_chunks.push({ text: item.text, kind: "item", orig: -1 });
      lastStyle = { ...style, indent: style.indent };
      this.emitChildren(child, { origParent: -1, childIndent: item.childIndent, headingLevel: ctx.headingLevel, inItem: true });
    });
  }

  /** Marker, indent and spacing of the nearest sibling item; a plain dash when there is none. */
  private freshItemStyle(ctx: Context, siblings: MindNode[], at: number, previous: ItemStyle | undefined, hint: unknown): ItemStyle {
    if (previous) return { ...previous };
    for (let j = at + 1; j < siblings.length && ctx.origParent >= 0; j++) {
      const s = this.m_alignment.get(siblings[j]);
      const seg = s === undefined ? undefined : this.m_segments[s];
      if (seg && seg.kind === "item" && seg.parent === ctx.origParent) {
        return { indent: seg.itemIndent ?? ctx.childIndent, marker: seg.marker ?? "-", gap: seg.gap ?? " " };
      }
    }
    const marker = typeof hint === "string" && /^(?:[-+*]|\d{1,9}[.)])$/.test(hint) ? hint : "-";
    return { indent: ctx.childIndent, marker, gap: " " };
  }

  private join(): string {
    let out = "";
    let prev: Chunk | undefined;
    // Blank lines that closed a list, held back while new items extend that list.
    let held = "";
    for (const chunk of this.m_chunks) {
      if (chunk.text === "") continue;
      const freshItem = chunk.orig < 0 && chunk.kind === "item";
      if (prev && !(prev.orig >= 0 && chunk.orig === prev.orig + 1)) {
        if (!held && freshItem && this.endsList(prev)) {
          const blank = /\r?\n((?:[ \t]*\r?\n)+)$/.exec(out);
          if (blank) {
            held = blank[1];
            out = out.slice(0, -held.length);
          }
        }
        if (held && !freshItem) {
          out += held;
          held = "";
        }
        if (!/[\r\n]$/.test(out)) out += this.m_eol;
        if (needsBlankLine(prev.kind, chunk.kind) && !/\n[ \t]*\r?\n$/.test(out)) out += this.m_eol;
      }
      out += chunk.text;
      prev = chunk;
    }
    out += held;
    const source = this.m_source;
    if (source !== "" && !/[\r\n]$/.test(source) && out.endsWith(this.m_eol)) out = out.slice(0, -this.m_eol.length);
    return out;
  }

  /** An original item whose blank lines separate its list from what followed it. */
  private endsList(chunk: Chunk): boolean {
    if (chunk.orig < 0 || chunk.kind !== "item") return false;
    const seg = this.m_segments[chunk.orig];
    const next = this.m_segments[chunk.orig + 1];
    return !next || !(next.kind === "item" && next.parent === seg.parent);
  }
}

/** Lists stay tight after a heading or another item; anything else gets a blank line so it cannot run on. */
function needsBlankLine(before: SegmentKind, after: SegmentKind): boolean {
  if (before === "document") return false;
  return !(after === "item" && (before === "item" || before === "heading"));
}
