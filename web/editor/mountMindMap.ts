// The mind-map canvas mounted into an element: the library's editor configured for our notes,
// telling the canvas's own edits from trees handed to it, and images pasted or dropped on it.
// React hands it trees, the layout and the mode; everything else stays in here.
import { prepareOpening } from "./bigMapOpening";
import { fitMap } from "./fitMap";
import { insertImageNodes, type ImageInsertContext } from "./insertImageNodes";
import { loadKatex } from "./katexLoader";
import { makeNodeData } from "./markdownText";
import { loadMindMapLibrary, type MapNode, type MindMapInstance } from "./mindMapLibrary";
import { isPasteMarker, MIND_MAP_SETTINGS, PASTE_MARKER_MESSAGE } from "./mindMapSettings";
import type { MindNode, ViewState } from "./mindNode";
import { canonicalJson, collectFolds, normalizeMindTree } from "./mindTree";
import { createNodeContent, type NodeContentHooks } from "./nodeContent";
import { isImageFile } from "./uploadImage";

/** A diagram inside a node that a person clicked to edit. */
export interface DiagramRequest {
  nodeUid: string;
  blockIdx: number;
  fullNodeMd: string;
  code: string;
}

export interface MindMapMountOptions {
  tree: MindNode;
  layout: string;
  readonly: boolean;
  /** The document the canvas belongs to; uploads are stored next to it. */
  docPath: string;
  onTreeChange(tree: MindNode): void;
  onViewStateChange(viewState: ViewState): void;
  onOpenWikiLink(noteId: string): void;
  onOpenDiagram(request: DiagramRequest): void;
  onNotify(text: string): void;
  /** The presentation moved to a step (1-based), or ended. */
  onSpotlight(step: number, total: number): void;
  onSpotlightEnd(): void;
}

export interface MountedMindMap {
  /** A tree from outside: the canvas's own echo changes nothing; anything else replaces the map. */
  setTree(tree: MindNode): void;
  setLayout(layout: string): void;
  setMode(readonly: boolean): void;
  destroy(): void;
  /** The library's editor once it is built, for the toolbar's operations. */
  editor(): MindMapInstance | null;
  /** A node's text changed outside the library (the diagram dialog): redraw and report the tree. */
  setNodeMarkdown(nodeUid: string, markdown: string): void;
}

// The library reports what it does itself with a tree it was handed (its first history entry,
// the ids and flags it fills in, redraws of content that finished loading) through the same
// data_change event as a person's edits, partly on its own history timer, and no event says
// when it is done. So changes are not reported for a short while after a tree is handed over:
// nobody edits a map in the first moments it is on screen. Later echoes of that tree are caught
// by comparing it with the last tree reported.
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

const firstSelectedOrRoot = (editor: MindMapInstance): MapNode | null => editor.renderer.activeNodeList[0] ?? editor.renderer.root;

export function mountMindMap(el: HTMLElement, options: MindMapMountOptions): MountedMindMap {
  let editor: MindMapInstance | null = null;
  let destroyed = false;
  let tree = options.tree;
  let layout = options.layout;
  let readonly = options.readonly;
  // The last tree reported or handed over, in canonical form: its echo is no change.
  let lastTree = canonicalJson(tree);
  let quiet = true;
  let cancelQuiet: (() => void) | null = null;
  let observer: ResizeObserver | null = null;

  const beQuietFor = (ms: number) => {
    quiet = true;
    cancelQuiet?.();
    const timer = setTimeout(() => {
      cancelQuiet = null;
      quiet = false;
    }, ms);
    cancelQuiet = () => clearTimeout(timer);
  };

  // Busy while the library draws: assistive technology, tests and the benchmark wait on it.
  let drawing = false;
  const setBusy = (busy: boolean) => {
    drawing = busy;
    el.setAttribute("aria-busy", String(busy));
  };
  setBusy(true);

  // Content that finished loading (a diagram, an image) changes its node's size: the map is
  // drawn again, once however many ask in one go, and after the drawing in progress.
  let redrawAsked = false;
  let redrawQueued = false;
  const redraw = () => {
    if (destroyed || !editor) return;
    if (drawing) {
      redrawAsked = true;
    } else if (!redrawQueued) {
      redrawQueued = true;
      queueMicrotask(() => {
        redrawQueued = false;
        if (!destroyed) ignoreFailure(() => editor?.reRender());
      });
    }
  };

  const imageContext: ImageInsertContext = {
    currentEditor: () => (destroyed ? null : editor),
    docPath: () => options.docPath,
    readonly: () => readonly,
    notify: (text) => options.onNotify(text),
  };

  const hooks: NodeContentHooks = {
    docPath: () => options.docPath,
    readonly: () => readonly,
    openWikiLink: (noteId) => options.onOpenWikiLink(noteId),
    openDiagram: (node, blockIdx, source) => {
      const data = node.nodeData.data;
      options.onOpenDiagram({
        nodeUid: String(node.getData("uid") ?? ""),
        blockIdx,
        fullNodeMd: String(data.md ?? data.text ?? ""),
        code: source,
      });
    },
    requestRerender: redraw,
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

  const report = (next: MindNode) => {
    const canonical = normalizeMindTree(next);
    const json = JSON.stringify(canonical);
    if (json === lastTree) return;
    lastTree = json;
    options.onTreeChange(canonical);
    options.onViewStateChange({ folds: collectFolds(canonical) });
  };

  const build = (MindMap: Awaited<ReturnType<typeof loadMindMapLibrary>>) => {
    const initial = deepCopy(tree);
    // A big document opens with deep levels folded (saved as the view state, like the user's
    // own folds); one that shows too many nodes even so draws only what is in view.
    const opening = prepareOpening(initial);
    lastTree = canonicalJson(initial);
    const built = new MindMap({
      el,
      data: initial,
      layout,
      readonly,
      ...MIND_MAP_SETTINGS,
      ...(opening.drawOnlyInView ? { openPerformance: true, fit: false } : {}),
      customCreateNodeContent: (node: MapNode) => createNodeContent(node, hooks),
      handleNodePasteImg: (img: Blob) => {
        void insertImageNodes(imageContext, firstSelectedOrRoot(built), [img]);
        throw new Error(PASTE_MARKER_MESSAGE);
      },
      errorHandler: (code: string, error: unknown) => {
        if (isPasteMarker(error)) return;
        console.error("[mindmap]", code, error);
      },
    });
    editor = built;
    if (opening.madeFolds) options.onViewStateChange({ folds: collectFolds(initial) });
    beQuietFor(BUILD_QUIET_MS);

    let fitted = opening.drawOnlyInView;
    built.on("node_tree_render_start", () => setBusy(true));
    built.on("node_tree_render_end", () => {
      setBusy(false);
      // The opening fit needs the first drawing's layout: on a busy machine it ends late.
      if (!fitted) {
        fitted = true;
        ignoreFailure(() => fitMap(built));
      }
      if (redrawAsked) {
        redrawAsked = false;
        redraw();
      }
    });
    built.on("data_change", (data: MindNode) => {
      if (!quiet && data) report(data);
    });
    built.on("expand_btn_click", () => {
      if (!quiet) options.onViewStateChange({ folds: collectFolds(built.getData()) });
    });
    built.on("demonstrate_jump", (index: number, total: number) => options.onSpotlight(index + 1, total));
    built.on("exit_demonstrate", () => options.onSpotlightEnd());

    el.addEventListener("dragover", onDragOver);
    el.addEventListener("drop", onDrop);
    observer = new ResizeObserver(() => ignoreFailure(() => built.resize()));
    observer.observe(el);
  };

  Promise.all([loadMindMapLibrary(), loadKatex()]).then(([MindMap]) => {
    if (!destroyed) build(MindMap);
  });

  return {
    setTree(next) {
      tree = next;
      if (!editor) return;
      const json = canonicalJson(next);
      if (json === lastTree) return;
      lastTree = json;
      const current = editor;
      ignoreFailure(() => current.setData(deepCopy(next)));
      // Only a tree actually handed over opens a quiet window; an equal one leaves it as it is.
      beQuietFor(OUTSIDE_TREE_QUIET_MS);
    },
    setLayout(next) {
      layout = next;
      const current = editor;
      if (current && current.getLayout() !== next) ignoreFailure(() => current.setLayout(next));
    },
    setMode(next) {
      readonly = next;
      const current = editor;
      if (current) ignoreFailure(() => current.setMode(next ? "readonly" : "edit"));
    },
    destroy() {
      destroyed = true;
      cancelQuiet?.();
      observer?.disconnect();
      el.removeEventListener("dragover", onDragOver);
      el.removeEventListener("drop", onDrop);
      const current = editor;
      editor = null;
      if (current) ignoreFailure(() => current.destroy());
    },
    editor: () => editor,
    setNodeMarkdown(nodeUid, markdown) {
      const current = editor;
      const node = current && nodeUid ? current.renderer.findNodeByUid(nodeUid) : null;
      if (!current || !node) return;
      Object.assign(node.nodeData.data, makeNodeData(markdown));
      ignoreFailure(() => current.reRender());
      const canonical = normalizeMindTree(current.getData());
      lastTree = JSON.stringify(canonical);
      options.onTreeChange(canonical);
    },
  };
}
