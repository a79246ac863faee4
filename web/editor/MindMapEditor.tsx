// The document as a mind map: the canvas (mounted by mountMindMap) with its presentation display
// and diagram dialog. The canvas follows the tree, layout and mode it is given.
import { useEffect, useRef, useState, type Ref } from "react";
import { MermaidDialog } from "./MermaidDialog";
import { replaceMermaidBlock } from "./mermaidBlocks";
import type { MindNode, ViewState } from "./mindNode";
import { mountMindMap, type DiagramRequest, type MountedMindMap } from "./mountMindMap";
import { SpotlightHud } from "./SpotlightHud";
import { useMindMapHandle, type MapHandleSource, type MindMapEditorHandle } from "./useMindMapHandle";

export type { MindMapEditorHandle } from "./useMindMapHandle";

export interface MindMapEditorProps {
  docPath: string;
  mindTree: MindNode;
  layout: string;
  readonly: boolean;
  onTreeChange(tree: MindNode): void;
  onViewStateChange(viewState: ViewState): void;
  onOpenWikiLink(noteId: string): void;
  onNotify(text: string): void;
  ref?: Ref<MindMapEditorHandle>;
}

const SPOTLIGHT_OFF = { active: false, step: 0, total: 0 };

export function MindMapEditor(props: MindMapEditorProps) {
  const { docPath, mindTree, layout, readonly, ref } = props;
  const canvasRef = useRef<HTMLDivElement>(null);
  const canvas = useRef<MountedMindMap | null>(null);
  // The canvas lives as long as its document; its callbacks read the props of now.
  const latest = useRef(props);
  latest.current = props;
  const [spotlight, setSpotlight] = useState(SPOTLIGHT_OFF);
  const [dialog, setDialog] = useState<DiagramRequest | null>(null);

  useEffect(() => {
    const el = canvasRef.current;
    if (!el) return;
    const mounted = mountMindMap(el, {
      tree: latest.current.mindTree,
      layout: latest.current.layout,
      readonly: latest.current.readonly,
      docPath,
      onTreeChange: (tree) => latest.current.onTreeChange(tree),
      onViewStateChange: (viewState) => latest.current.onViewStateChange(viewState),
      onOpenWikiLink: (noteId) => latest.current.onOpenWikiLink(noteId),
      onNotify: (text) => latest.current.onNotify(text),
      onOpenDiagram: setDialog,
      onSpotlight: (step, total) => setSpotlight({ active: true, step, total }),
      onSpotlightEnd: () => setSpotlight(SPOTLIGHT_OFF),
    });
    canvas.current = mounted;
    return () => {
      mounted.destroy();
      canvas.current = null;
      setSpotlight(SPOTLIGHT_OFF);
      setDialog(null);
    };
  }, [docPath]);

  useEffect(() => {
    canvas.current?.setTree(mindTree);
  }, [mindTree]);

  useEffect(() => {
    canvas.current?.setLayout(layout);
  }, [layout]);

  useEffect(() => {
    canvas.current?.setMode(readonly);
  }, [readonly]);

  const [handleSource] = useState<MapHandleSource>(() => ({
    editor: () => canvas.current?.editor() ?? null,
    readonly: () => latest.current.readonly,
    presentStarted: () => setSpotlight({ active: true, step: 0, total: 0 }),
  }));
  useMindMapHandle(ref, handleSource);

  const saveDiagram = (code: string) => {
    const open = dialog;
    setDialog(null);
    if (open) canvas.current?.setNodeMarkdown(open.nodeUid, replaceMermaidBlock(open.fullNodeMd, open.blockIdx, code));
  };

  const exitSpotlight = () => {
    const presenter = canvas.current?.editor()?.demonstrate;
    if (presenter?.isInDemonstrate) {
      try {
        presenter.exit();
      } catch {
        // the library may refuse while it redraws; the display closes all the same
      }
    }
    setSpotlight(SPOTLIGHT_OFF);
  };

  return (
    <div className="sv-mindmap-wrap">
      <div className="sv-mindmap-canvas" data-testid="mindmap-canvas" ref={canvasRef} />
      {spotlight.active && (
        <SpotlightHud
          step={spotlight.step}
          total={spotlight.total}
          onPrev={() => canvas.current?.editor()?.demonstrate?.prev()}
          onNext={() => canvas.current?.editor()?.demonstrate?.next()}
          onExit={exitSpotlight}
        />
      )}
      {dialog && (
        <MermaidDialog
          key={`${dialog.nodeUid}:${dialog.blockIdx}`}
          initialCode={dialog.code}
          onCancel={() => setDialog(null)}
          onSave={saveDiagram}
        />
      )}
    </div>
  );
}
