// Where the Mermaid diagrams of a node's markdown are: opening fence + "mermaid" (any case),
// optional spaces or tabs, a line break, then the shortest body up to the next fence.

export const MERMAID_BLOCK = /```mermaid[ \t]*\r?\n([\s\S]*?)```/gi;

/** Rewrites the diagram at `blockIdx` (counted among all diagrams) with `code`; other text stays. */
export function replaceMermaidBlock(markdown: string, blockIdx: number, code: string): string {
  let seen = 0;
  return markdown.replace(MERMAID_BLOCK, (whole) => {
    const idx = seen++;
    return idx === blockIdx ? "```mermaid\n" + code.trim() + "\n```" : whole;
  });
}
