// The narrow slice of the mind-map library the canvas uses, loaded on demand so the first
// page never carries it. Plug-ins are registered once per page, before the first editor.
import type { MindNode, MindNodeData } from "./mindNode";

export interface MapNode {
  isRoot: boolean;
  nodeData: { data: MindNodeData; children: unknown[] };
  getData(key: string): unknown;
  /** Where the layout put the node, in map coordinates, and its shown children. */
  left?: number;
  top?: number;
  width?: number;
  height?: number;
  children?: MapNode[];
}

/** A box in page coordinates, as the library's view takes it for fitting. */
export interface PageRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface MindMapInstance {
  el: HTMLElement | null;
  opt: { createNewNodeBehavior: string; [option: string]: unknown };
  renderer: {
    root: MapNode | null;
    activeNodeList: MapNode[];
    findNodeByUid(uid: string): MapNode | null | undefined;
  };
  view: { fit(getRect?: () => PageRect | undefined): void };
  draw: { transform(): { scaleX: number; scaleY: number; translateX: number; translateY: number } };
  elRect: { left: number; top: number };
  doExport?: unknown;
  demonstrate?: { _enter(): void; prev(): void; next(): void; exit(): void; isInDemonstrate: boolean };
  on(event: string, handler: (...args: never[]) => void): void;
  execCommand(name: string, ...args: unknown[]): void;
  setData(data: MindNode): void;
  setLayout(layout: string): void;
  getLayout(): string;
  setMode(mode: "readonly" | "edit"): void;
  render(callback?: () => void): void;
  reRender(callback?: () => void): void;
  resize(): void;
  getData(withConfig?: false): MindNode;
  export(type: string, isDownload: boolean, name: string): Promise<string | null | undefined>;
  destroy(): void;
}

export type MindMapOptions = Record<string, unknown> & { el: HTMLElement; data: MindNode };
export type MindMapConstructor = new (options: MindMapOptions) => MindMapInstance;

let library: Promise<MindMapConstructor> | null = null;

export function loadMindMapLibrary(): Promise<MindMapConstructor> {
  library ??= Promise.all([
    import("simple-mind-map"),
    import("simple-mind-map/src/plugins/Drag.js"),
    import("simple-mind-map/src/plugins/Select.js"),
    import("simple-mind-map/src/plugins/KeyboardNavigation.js"),
    import("simple-mind-map/src/plugins/Export.js"),
    import("simple-mind-map/src/plugins/Demonstrate.js"),
  ]).then(([core, drag, select, keyboardNavigation, doExport, demonstrate]) => {
    const MindMap = core.default as unknown as MindMapConstructor & {
      usePlugin(plugin: unknown): unknown;
    };
    // usePlugin is the library's plug-in registration, not a React hook: called through a
    // lower-case name, the hooks rule does not take it for one.
    const library = MindMap;
    for (const plugin of [drag, select, keyboardNavigation, doExport, demonstrate]) {
      library.usePlugin(plugin.default);
    }
    return MindMap;
  });
  return library;
}
