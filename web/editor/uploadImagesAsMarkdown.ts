// Uploads images for the text editor one after another; a failed file does not stop the rest.
import { failureMessage } from "./failureMessage";
import { uploadImage } from "./uploadImage";

/** The markdown of every stored image, in order. */
export async function uploadImagesAsMarkdown(docPath: string, files: Blob[], notify: (text: string) => void): Promise<string[]> {
  const collected: string[] = [];
  for (const file of files) {
    try {
      const stored = await uploadImage(docPath, file);
      collected.push(stored.markdown);
      if (stored.warnings.length > 0) notify(stored.warnings[0]);
    } catch (error) {
      notify(failureMessage(error, "Image paste failed"));
    }
  }
  return collected;
}
