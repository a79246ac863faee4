// Uploads images one after another and hangs each under the target node as its own child.
import { assetUrl } from "../foundation/api";
import { failureMessage } from "./failureMessage";
import { makeNodeData } from "./markdownText";
import type { MapNode, MindMapInstance } from "./mindMapLibrary";
import { uploadImage } from "./uploadImage";

export interface ImageInsertContext {
  /** The editor currently on the canvas; a different one means the document changed. */
  currentEditor(): MindMapInstance | null;
  docPath(): string;
  readonly(): boolean;
  notify(text: string): void;
}

function preload(src: string): Promise<void> {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve();
    img.onerror = () => resolve();
    img.src = src;
  });
}

export async function insertImageNodes(ctx: ImageInsertContext, target: MapNode | null, files: Blob[]): Promise<void> {
  const editor = ctx.currentEditor();
  if (ctx.readonly() || !editor || files.length === 0) return;
  const docPath = ctx.docPath();
  const remembered = target ?? editor.renderer.activeNodeList[0] ?? editor.renderer.root;
  if (!remembered) return;
  const uid = String(remembered.getData("uid") ?? "");
  for (const file of files) {
    try {
      const stored = await uploadImage(docPath, file);
      await preload(assetUrl(docPath, stored.path));
      // The canvas moved on to another document: this image belongs to none of its nodes.
      if (ctx.currentEditor() !== editor) return;
      const parent = (uid && editor.renderer.findNodeByUid(uid)) || remembered;
      const previous = editor.opt.createNewNodeBehavior;
      editor.opt.createNewNodeBehavior = "notActive";
      try {
        editor.execCommand("INSERT_CHILD_NODE", false, [parent], makeNodeData(stored.markdown));
      } finally {
        editor.opt.createNewNodeBehavior = previous;
      }
      if (stored.warnings.length > 0) ctx.notify(stored.warnings[0]);
    } catch (error) {
      ctx.notify(failureMessage(error, "Image paste failed"));
    }
  }
}
