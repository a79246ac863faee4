// The operations the document toolbar drives the canvas with.
import { useImperativeHandle, type Ref, type RefObject } from "react";
import { exportMap, type MapExportType } from "./exportMap";
import { fitMap } from "./fitMap";
import { makeNodeData } from "./markdownText";
import type { MindMapInstance } from "./mindMapLibrary";
import { NEW_POINT_TEXT } from "./mindMapSettings";
import { enterPresentationInPlace } from "./presentInPlace";

export interface MindMapEditorHandle {
  fit(): void;
  undo(): void;
  redo(): void;
  addChild(): void;
  addSibling(): void;
  startPresent(): void;
  exportAs(type: MapExportType, name?: string): Promise<string>;
}

export function useMindMapHandle(
  ref: Ref<MindMapEditorHandle> | undefined,
  editorRef: RefObject<MindMapInstance | null>,
  readonly: () => boolean,
  onPresentStarted: () => void,
) {
  useImperativeHandle(
    ref,
    (): MindMapEditorHandle => ({
      fit: () => {
        try {
          if (editorRef.current) fitMap(editorRef.current);
        } catch {
          // fitting while the library redraws is retried by the next fit
        }
      },
      undo: () => {
        if (!readonly()) editorRef.current?.execCommand("BACK");
      },
      redo: () => {
        if (!readonly()) editorRef.current?.execCommand("FORWARD");
      },
      addChild: () => {
        const editor = editorRef.current;
        if (!editor || readonly()) return;
        const target = editor.renderer.activeNodeList[0] ?? editor.renderer.root;
        if (target) editor.execCommand("INSERT_CHILD_NODE", true, [target], makeNodeData(NEW_POINT_TEXT));
      },
      addSibling: () => {
        const editor = editorRef.current;
        if (!editor || readonly()) return;
        const selected = editor.renderer.activeNodeList[0];
        if (!selected || selected.isRoot) return;
        editor.execCommand("INSERT_NODE", true, [selected], makeNodeData(NEW_POINT_TEXT));
      },
      startPresent: () => {
        const editor = editorRef.current;
        // In place: the presentation never asks for full screen.
        if (editor && enterPresentationInPlace(editor)) onPresentStarted();
      },
      exportAs: (type, name = "mindmap") => exportMap(editorRef.current, type, name),
    }),
    // Everything is read through refs and getters at call time.
    [],
  );
}
