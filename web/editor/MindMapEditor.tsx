// The document as a mind map: the library's canvas, configured and extended for our notes.
import { useEffect, useRef, useState, type Ref } from "react";
import { prepareOpening } from "./bigMapOpening";
import { fitMap } from "./fitMap";
import { insertImageNodes, type ImageInsertContext } from "./insertImageNodes";
import { loadKatex } from "./katexLoader";
import { makeNodeData } from "./markdownText";
import { MermaidDialog } from "./MermaidDialog";
import { replaceMermaidBlock } from "./mermaidBlocks";
import { loadMindMapLibrary, type MapNode, type MindMapInstance } from "./mindMapLibrary";
import { isPasteMarker, MIND_MAP_SETTINGS, PASTE_MARKER_MESSAGE } from "./mindMapSettings";
import type { MindNode, ViewState } from "./mindNode";
import { canonicalJson, collectFolds, normalizeMindTree } from "./mindTree";
import { createNodeContent, type NodeContentHooks } from "./nodeContent";
import { isImageFile } from "./uploadImage";
import { SpotlightHud } from "./SpotlightHud";
import { useMindMapHandle, type MindMapEditorHandle } from "./useMindMapHandle";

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

interface DiagramDialog {
  nodeUid: string;
  blockIdx: number;
  fullNodeMd: string;
  code: string;
}

const SPOTLIGHT_OFF = { active: false, step: 0, total: 0 };
const BUILD_QUIET_MS = 80;
const OUTSIDE_TREE_QUIET_MS = 50;

function deepCopy(tree: MindNode): MindNode {
  return JSON.parse(JSON.stringify(tree)) as MindNode;
}

function ignoreFailure(action: () => void) {
  try {
    action();
  } catch {
    // the library may refuse while it is (re)drawing; the next call catches up
  }
}

export function MindMapEditor(props: MindMapEditorProps) {
  const { docPath, mindTree, layout, readonly, ref } = props;
  const canvasRef = useRef<HTMLDivElement>(null);
  const editorRef = useRef<MindMapInstance | null>(null);
  const suppressed = useRef(true);
  // The window after a tree from outside; kept across renders, so an equal tree arriving inside
  // the window leaves it running instead of cancelling it with the flag still set.
  const outsideQuiet = useRef<ReturnType<typeof setTimeout> | null>(null);
  const lastTree = useRef("");
  // The editor's callbacks live as long as the editor; they read the props of now.
  const latest = useRef(props);
  latest.current = props;
  const [spotlight, setSpotlight] = useState(SPOTLIGHT_OFF);
  const [dialog, setDialog] = useState<DiagramDialog | null>(null);

  // Reads only refs, so one object serves every upload of the component's life.
  const imageContext = useRef<ImageInsertContext>({
    currentEditor: () => editorRef.current,
    docPath: () => latest.current.docPath,
    readonly: () => latest.current.readonly,
    notify: (text) => latest.current.onNotify(text),
  }).current;

  const firstSelectedOrRoot = (editor: MindMapInstance): MapNode | null => editor.renderer.activeNodeList[0] ?? editor.renderer.root;

  useEffect(() => {
    const el = canvasRef.current;
    if (!el) return;
    let disposed = false;
    let editor: MindMapInstance | null = null;
    let rerenderTimer: ReturnType<typeof setTimeout> | null = null;
    const timers: ReturnType<typeof setTimeout>[] = [];
    let observer: ResizeObserver | null = null;
    suppressed.current = true;
    // Busy while the library draws: assistive technology, tests and the benchmark wait on it.
    const setBusy = (busy: boolean) => el.setAttribute("aria-busy", String(busy));
    setBusy(true);

    const hooks: NodeContentHooks = {
      docPath: () => latest.current.docPath,
      readonly: () => latest.current.readonly,
      openWikiLink: (noteId) => latest.current.onOpenWikiLink(noteId),
      openDiagram: (node, blockIdx, source) => {
        const data = node.nodeData.data;
        setDialog({
          nodeUid: String(node.getData("uid") ?? ""),
          blockIdx,
          fullNodeMd: String(data.md ?? data.text ?? ""),
          code: source,
        });
      },
      requestRerender: () => {
        if (rerenderTimer !== null || !editor) return;
        rerenderTimer = setTimeout(() => {
          rerenderTimer = null;
          if (editor && !disposed) ignoreFailure(() => editor?.reRender());
        }, 0);
      },
    };

    const onDragOver = (event: DragEvent) => {
      if (event.dataTransfer && Array.from(event.dataTransfer.types).includes("Files")) {
        event.preventDefault();
        event.dataTransfer.dropEffect = "copy";
      }
    };
    const onDrop = (event: DragEvent) => {
      const images = Array.from(event.dataTransfer?.files ?? []).filter(isImageFile);
      if (images.length === 0 || !editor) return;
      event.preventDefault();
      event.stopPropagation();
      void insertImageNodes(imageContext, firstSelectedOrRoot(editor), images);
    };

    Promise.all([loadMindMapLibrary(), loadKatex()]).then(([MindMap]) => {
      if (disposed) return;
      const initial = deepCopy(latest.current.mindTree);
      // A big document opens with deep levels folded (saved as the view state, like the user's
      // own folds); one that shows too many nodes even so draws only what is in view.
      const opening = prepareOpening(initial);
      lastTree.current = canonicalJson(initial);
      editor = new MindMap({
        el,
        data: initial,
        layout: latest.current.layout,
        readonly: latest.current.readonly,
        ...MIND_MAP_SETTINGS,
        ...(opening.drawOnlyInView ? { openPerformance: true, fit: false } : {}),
        customCreateNodeContent: (node: MapNode) => createNodeContent(node, hooks),
        handleNodePasteImg: (img: Blob) => {
          if (editor) void insertImageNodes(imageContext, firstSelectedOrRoot(editor), [img]);
          throw new Error(PASTE_MARKER_MESSAGE);
        },
        errorHandler: (code: string, error: unknown) => {
          if (isPasteMarker(error)) return;
          console.error("[mindmap]", code, error);
        },
      });
      editorRef.current = editor;
      if (opening.madeFolds) latest.current.onViewStateChange({ folds: collectFolds(initial) });
      // The opening fit needs the first drawing's layout: on a busy machine it may end later.
      let firstDrawn = false;
      let fitWhenDrawn = false;
      const openingFit = () => {
        if (!opening.drawOnlyInView) ignoreFailure(() => editor && fitMap(editor));
      };
      editor.on("node_tree_render_end", () => {
        firstDrawn = true;
        if (fitWhenDrawn) {
          fitWhenDrawn = false;
          openingFit();
        }
      });
      timers.push(
        setTimeout(() => {
          suppressed.current = false;
          if (firstDrawn) openingFit();
          else fitWhenDrawn = true;
        }, BUILD_QUIET_MS),
      );

      editor.on("data_change", (data: MindNode) => {
        if (suppressed.current || !data) return;
        const canonical = normalizeMindTree(data);
        const json = JSON.stringify(canonical);
        if (json === lastTree.current) return;
        lastTree.current = json;
        latest.current.onTreeChange(canonical);
        latest.current.onViewStateChange({ folds: collectFolds(canonical) });
      });
      editor.on("expand_btn_click", () => {
        if (suppressed.current || !editor) return;
        latest.current.onViewStateChange({ folds: collectFolds(editor.getData()) });
      });
      editor.on("node_tree_render_start", () => setBusy(true));
      editor.on("node_tree_render_end", () => setBusy(false));
      editor.on("demonstrate_jump", (index: number, total: number) => {
        setSpotlight({ active: true, step: index + 1, total });
      });
      editor.on("exit_demonstrate", () => setSpotlight(SPOTLIGHT_OFF));

      el.addEventListener("dragover", onDragOver);
      el.addEventListener("drop", onDrop);
      observer = new ResizeObserver(() => ignoreFailure(() => editor?.resize()));
      observer.observe(el);
    });

    return () => {
      disposed = true;
      timers.forEach(clearTimeout);
      if (outsideQuiet.current !== null) clearTimeout(outsideQuiet.current);
      outsideQuiet.current = null;
      if (rerenderTimer !== null) clearTimeout(rerenderTimer);
      observer?.disconnect();
      el.removeEventListener("dragover", onDragOver);
      el.removeEventListener("drop", onDrop);
      if (editor) ignoreFailure(() => editor?.destroy());
      editorRef.current = null;
      setSpotlight(SPOTLIGHT_OFF);
      setDialog(null);
    };
  }, [docPath]);

  // A tree from outside: the canvas's own echo changes nothing; anything else replaces the map.
  useEffect(() => {
    const editor = editorRef.current;
    if (!editor) return;
    const json = canonicalJson(mindTree);
    if (json === lastTree.current) return;
    lastTree.current = json;
    suppressed.current = true;
    ignoreFailure(() => editor.setData(deepCopy(mindTree)));
    if (outsideQuiet.current !== null) clearTimeout(outsideQuiet.current);
    outsideQuiet.current = setTimeout(() => {
      outsideQuiet.current = null;
      suppressed.current = false;
    }, OUTSIDE_TREE_QUIET_MS);
  }, [mindTree]);

  useEffect(() => {
    const editor = editorRef.current;
    if (editor && editor.getLayout() !== layout) ignoreFailure(() => editor.setLayout(layout));
  }, [layout]);

  useEffect(() => {
    const editor = editorRef.current;
    if (editor) ignoreFailure(() => editor.setMode(readonly ? "readonly" : "edit"));
  }, [readonly]);

  useMindMapHandle(
    ref,
    editorRef,
    () => latest.current.readonly,
    () => setSpotlight({ active: true, step: 0, total: 0 }),
  );

  const saveDiagram = (code: string) => {
    const open = dialog;
    setDialog(null);
    const editor = editorRef.current;
    if (!open || !editor) return;
    const node = open.nodeUid ? editor.renderer.findNodeByUid(open.nodeUid) : null;
    if (!node) return;
    const markdown = replaceMermaidBlock(open.fullNodeMd, open.blockIdx, code);
    Object.assign(node.nodeData.data, makeNodeData(markdown));
    ignoreFailure(() => editor.reRender());
    const canonical = normalizeMindTree(editor.getData());
    lastTree.current = JSON.stringify(canonical);
    latest.current.onTreeChange(canonical);
  };

  const exitSpotlight = () => {
    const presenter = editorRef.current?.demonstrate;
    if (presenter?.isInDemonstrate) ignoreFailure(() => presenter.exit());
    setSpotlight(SPOTLIGHT_OFF);
  };

  return (
    <div className="sv-mindmap-wrap">
      <div className="sv-mindmap-canvas" data-testid="mindmap-canvas" ref={canvasRef} />
      {spotlight.active && (
        <SpotlightHud
          step={spotlight.step}
          total={spotlight.total}
          onPrev={() => editorRef.current?.demonstrate?.prev()}
          onNext={() => editorRef.current?.demonstrate?.next()}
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
