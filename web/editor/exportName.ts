/** The file name an exported map gets: the document's own name without ".md". */
export function exportName(docPath: string): string {
  const last = docPath.split("/").pop() ?? "";
  return last.replace(/\.md$/i, "") || "mindmap";
}
