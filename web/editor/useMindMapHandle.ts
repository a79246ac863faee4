// The operations the document toolbar drives the canvas with.
import { useImperativeHandle, type Ref } from "react";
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

/** What the handle reads at call time; one object for the canvas component's whole life. */
export interface MapHandleSource {
  editor(): MindMapInstance | null;
  readonly(): boolean;
  presentStarted(): void;
}

export function useMindMapHandle(ref: Ref<MindMapEditorHandle> | undefined, source: MapHandleSource) {
  const { editor: currentEditor, readonly, presentStarted } = source;
  useImperativeHandle(
    ref,
    (): MindMapEditorHandle => ({
      fit: () => {
        try {
          const editor = currentEditor();
          if (editor) fitMap(editor);
        } catch {
          // fitting while the library redraws is retried by the next fit
        }
      },
      undo: () => {
        if (!readonly()) currentEditor()?.execCommand("BACK");
      },
      redo: () => {
        if (!readonly()) currentEditor()?.execCommand("FORWARD");
      },
      addChild: () => {
        const editor = currentEditor();
        if (!editor || readonly()) return;
        const target = editor.renderer.activeNodeList[0] ?? editor.renderer.root;
        if (target) editor.execCommand("INSERT_CHILD_NODE", true, [target], makeNodeData(NEW_POINT_TEXT));
      },
      addSibling: () => {
        const editor = currentEditor();
        if (!editor || readonly()) return;
        const selected = editor.renderer.activeNodeList[0];
        if (!selected || selected.isRoot) return;
        editor.execCommand("INSERT_NODE", true, [selected], makeNodeData(NEW_POINT_TEXT));
      },
      startPresent: () => {
        const editor = currentEditor();
        // In place: the presentation never asks for full screen.
        if (editor && enterPresentationInPlace(editor)) presentStarted();
      },
      exportAs: (type, name = "mindmap") => exportMap(currentEditor(), type, name),
    }),
    [currentEditor, readonly, presentStarted],
  );
}
