// The node-text rules: when a mind-map node's markdown counts as rich (shown rendered, kept as
// `md`), the one-line plain text that stands for it, and the markdown a node sent back stands
// for. The server builds the tree with them and the UI edits nodes with them, so a tree the
// server sends is already in the UI's canonical form.

const RICH_CHARACTERS = /[`*_\\|<>[\]!~$]/;
const NUMBERED_START = /^\d+\.\s/;
/** A line ending as CommonMark has them: CRLF, LF, or a lone CR. */
const LINE_BREAK = /[\r\n]/;

export function isRichMarkdown(markdown: string): boolean {
  return LINE_BREAK.test(markdown) || RICH_CHARACTERS.test(markdown) || markdown.startsWith("#") || NUMBERED_START.test(markdown);
}

/** The node's markdown as one plain line: diagrams named, links and images by their text, marks dropped. */
export function flattenMarkdown(markdown: string): string {
  return markdown
    .replace(/```mermaid[\s\S]*?```/gi, "[Mermaid Diagram]")
    .replace(/!\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/[`*_~]/g, "")
    .replace(/\s*(?:\r\n|\n|\r)\s*/g, " ")
    .trim();
}

/** `text`, `md` and `rich` of a node whose markdown is `md`. */
export function nodeTextFields(md: string): { text: string; md: string; rich: boolean } {
  const rich = isRichMarkdown(md);
  return { text: rich ? flattenMarkdown(md) || "Node" : md, md, rich };
}

/** The markdown a node stands for, read the way the canonical form writes it. */
export function markdownOfNode(data: { text?: unknown; md?: unknown; rich?: unknown }): string {
  const text = typeof data.text === "string" ? data.text : "";
  if (data.rich === true) return typeof data.md === "string" ? data.md : text;
  return text;
}
