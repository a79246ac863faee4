// The UI's rules for a node's markdown, mirrored so that the tree we send is already canonical.

const RICH_CHARS = /[`*_\\|<>[\]!~$]/;

export function isRichMarkdown(md: string): boolean {
  return /[\r\n]/.test(md) || RICH_CHARS.test(md) || md.startsWith("#") || /^\d+\.\s/.test(md);
}

export function flattenMarkdown(md: string): string {
  return md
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

/** The markdown a node stands for, read the way the UI's canonical form reads it. */
export function markdownOfNode(data: { text?: unknown; md?: unknown; rich?: unknown }): string {
  const text = typeof data.text === "string" ? data.text : "";
  if (data.rich === true) return typeof data.md === "string" ? data.md : text;
  return text;
}
