// Plain-text views of a node's markdown: is it rich, and what one line stands for it.
import type { MindNodeData } from "./mindNode";

const RICH_CHARACTERS = /[\r\n`*_\\|<>[\]!~$]/;
const NUMBERED_START = /^\d+\.\s/;

export function isRichMarkdown(markdown: string): boolean {
  return RICH_CHARACTERS.test(markdown) || markdown.startsWith("#") || NUMBERED_START.test(markdown);
}

export function flattenMarkdown(markdown: string): string {
  return markdown
    .replace(/```mermaid[\s\S]*?```/gi, "[Mermaid Diagram]")
    .replace(/!\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/[`*_~]/g, "")
    .replace(/\s*\r?\n\s*/g, " ")
    .trim();
}

export function makeNodeData(markdown: string): MindNodeData {
  const rich = isRichMarkdown(markdown);
  const text = rich ? flattenMarkdown(markdown) || "Node" : markdown;
  return { text, md: markdown, rich, kind: "item" };
}
