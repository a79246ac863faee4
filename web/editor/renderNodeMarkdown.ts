// A rich node's markdown → the HTML drawn on the canvas. Everything from the note is escaped;
// only the markup made here, KaTeX output and cached diagram SVG reach the HTML.
import { assetUrl } from "../foundation/api";
import { escapeHtml, unescapeHtml } from "./escapeHtml";
import { HtmlTokens } from "./htmlTokens";
import { MERMAID_BLOCK } from "./mermaidBlocks";
import { renderMathTokens } from "./renderMath";
import { diagramCache } from "./renderMermaid";

export interface RenderResult {
  html: string;
  mermaidBlocks: string[];
}

const LONE_IMAGE = /^!\[([^\]]*)\]\(([^)]+)\)$/;
const INLINE_IMAGE = /!\[([^\]]*)\]\(([^)]+)\)/g;
const BOLD = /\*\*([^*]+)\*\*/g;
const INLINE_CODE = /`([^`]+)`/g;
const NOTE_LINK = /\[\[(\d{8}-[0-9a-f]{4,8})\]\]/gi;

function placeholderMark(markdown: string): string {
  let mark = "\uE001";
  while (markdown.includes(mark)) mark += "\uE001";
  return mark;
}

function renderInline(line: string, docPath: string): string {
  const escaped = escapeHtml(line);
  const tokens = new HtmlTokens(escaped);
  let html = escaped.replace(INLINE_IMAGE, (_whole, alt: string, target: string) =>
    tokens.park(`<img class="sv-mind-img-inline" src="${escapeHtml(assetUrl(docPath, unescapeHtml(target)))}" alt="${alt}">`),
  );
  html = renderMathTokens(html, tokens);
  html = html.replace(BOLD, "<strong>$1</strong>");
  html = html.replace(INLINE_CODE, "<code>$1</code>");
  html = html.replace(NOTE_LINK, (_whole, id: string) => `<span class="sv-wikilink-chip" data-note-id="${id}">[[${id}]]</span>`);
  return tokens.restore(html);
}

function mermaidBox(idx: number, source: string): string {
  const svg = diagramCache.get(source);
  const inner = svg ?? `<pre class="sv-mmd-loading">${escapeHtml(source)}</pre>`;
  return `<div class="sv-mermaid-box" data-mmd-idx="${idx}" title="Click to edit Mermaid diagram">${inner}</div>`;
}

export function renderNodeMarkdown(markdown: string, docPath: string): RenderResult {
  const mermaidBlocks: string[] = [];
  const mark = placeholderMark(markdown);
  const text = markdown.replace(MERMAID_BLOCK, (_whole, body: string) => {
    mermaidBlocks.push(body.trim());
    return `${mark}${mermaidBlocks.length - 1}${mark}`;
  });
  const lonePlaceholder = new RegExp(`^${mark}(\\d+)${mark}$`);
  const html = text
    .split(/\r?\n/)
    .map((line) => {
      const trimmed = line.trim();
      const diagram = lonePlaceholder.exec(trimmed);
      if (diagram) {
        const idx = Number(diagram[1]);
        return mermaidBox(idx, mermaidBlocks[idx] ?? "");
      }
      const image = LONE_IMAGE.exec(trimmed);
      if (image) {
        const src = escapeHtml(assetUrl(docPath, image[2]));
        return `<div class="sv-mind-img-wrap"><img class="sv-mind-img" src="${src}" alt="${escapeHtml(image[1])}"></div>`;
      }
      // A diagram sharing its line with other text shows as its source.
      const restored = line.replace(
        new RegExp(`${mark}(\\d+)${mark}`, "g"),
        (_w, idx: string) => "```mermaid\n" + (mermaidBlocks[Number(idx)] ?? "") + "\n```",
      );
      const inner = renderInline(restored, docPath);
      return `<div class="sv-mind-line">${inner.trim() === "" ? "&nbsp;" : inner}</div>`;
    })
    .join("");
  return { html, mermaidBlocks };
}
