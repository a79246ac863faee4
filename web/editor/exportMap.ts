// Export of the map as an SVG or PNG file under the document's name.
import { escapeHtml } from "./escapeHtml";
import type { MindMapInstance } from "./mindMapLibrary";

export type MapExportType = "svg" | "png";

function download(dataUrl: string, fileName: string) {
  const link = document.createElement("a");
  link.href = dataUrl;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
}

/** Yields the exported data URL, or "" when nothing was exported. */
export async function exportMap(editor: MindMapInstance | null, type: MapExportType, name = "mindmap"): Promise<string> {
  if (!editor || !editor.doExport) return "";
  editor.execCommand("CLEAR_ACTIVE_NODE");
  // The library writes the name into the SVG's title as markup; a file name is text.
  const data = await editor.export(type, false, escapeHtml(name));
  if (!data) return "";
  download(data, `${name}.${type}`);
  return data;
}
