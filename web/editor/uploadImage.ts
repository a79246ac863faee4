// One pasted or dropped image → stored beside the document by the server.
import { apiRequest, readFileAsDataUrl } from "../foundation/api";

export interface PastedImage {
  path: string;
  markdown: string;
  warnings: string[];
}

export async function uploadImage(docPath: string, file: Blob): Promise<PastedImage> {
  const dataUrl = await readFileAsDataUrl(file as File);
  const answer = (await apiRequest("/api/assets/paste", {
    method: "POST",
    body: JSON.stringify({ target_path: docPath, data_url: dataUrl }),
  })) as Partial<PastedImage> | null;
  return {
    path: String(answer?.path ?? ""),
    markdown: String(answer?.markdown ?? ""),
    warnings: Array.isArray(answer?.warnings) ? answer.warnings.map(String) : [],
  };
}

export function isImageFile(file: { type: string }): boolean {
  return file.type.startsWith("image/");
}
