// The mind-map library draws with SVG measurements jsdom does not have, so here a stand-in
// records what the canvas asks of it; the real library runs in the browser tests.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installDocServer, ok } from "./fakeDocServer";
import type { MapNode } from "./mindMapLibrary";
import { MindMapEditor, type MindMapEditorHandle, type MindMapEditorProps } from "./MindMapEditor";
import type { MindNode, MindNodeData } from "./mindNode";

const lib = vi.hoisted(() => {
  type Handler = (...args: unknown[]) => void;
  class FakeMindMap {
    static instances: FakeMindMap[] = [];
    opt: Record<string, unknown> & { createNewNodeBehavior: string };
    handlers = new Map<string, Handler[]>();
    commands: { name: string; behaviour: string; args: unknown[] }[] = [];
    setDataCalls: unknown[] = [];
    layout: string;
    mode = "edit";
    destroyed = false;
    root: MapNode;
    renderer: { root: MapNode; activeNodeList: MapNode[]; findNodeByUid(uid: string): MapNode | undefined };
    view = { fit: vi.fn() };
    doExport: object | undefined = {};
    demonstrate = { isInDemonstrate: false, _enter: vi.fn(), prev: vi.fn(), next: vi.fn(), exit: vi.fn() };
    export = vi.fn(async (_type: string, _download: boolean, _name: string) => "data:image/svg+xml;base64,PHN2Zy8+");
    reRender = vi.fn();
    constructor(opt: Record<string, unknown>) {
      this.opt = { ...opt, createNewNodeBehavior: "default" };
      this.layout = String(opt.layout);
      const nodes: MapNode[] = [];
      const wrap = (tree: { data: MindNodeData; children: unknown[] }, isRoot: boolean): MapNode => {
        const node: MapNode = { isRoot, nodeData: tree, getData: (key) => tree.data[key] };
        nodes.push(node);
        (tree.children as { data: MindNodeData; children: unknown[] }[]).forEach((c) => wrap(c, false));
        return node;
      };
      this.root = wrap(opt.data as { data: MindNodeData; children: unknown[] }, true);
      this.renderer = {
        root: this.root,
        activeNodeList: [],
        findNodeByUid: (uid) => nodes.find((n) => n.getData("uid") === uid),
      };
      FakeMindMap.instances.push(this);
    }
    on(event: string, handler: Handler) {
      this.handlers.set(event, [...(this.handlers.get(event) ?? []), handler]);
    }
    emit(event: string, ...args: unknown[]) {
      for (const handler of this.handlers.get(event) ?? []) handler(...args);
    }
    execCommand(name: string, ...args: unknown[]) {
      this.commands.push({ name, behaviour: this.opt.createNewNodeBehavior, args });
    }
    setData(data: unknown) {
      this.setDataCalls.push(data);
    }
    getLayout() {
      return this.layout;
    }
    setLayout(layout: string) {
      this.layout = layout;
    }
    setMode(mode: string) {
      this.mode = mode;
    }
    render() {}
    resize() {}
    getData() {
      return JSON.parse(JSON.stringify(this.root.nodeData));
    }
    destroy() {
      this.destroyed = true;
    }
  }
  return { FakeMindMap };
});
vi.mock("./mindMapLibrary", () => ({ loadMindMapLibrary: async () => lib.FakeMindMap }));
vi.mock("mermaid", () => ({
  default: {
    initialize: () => {},
    render: async (_id: string, code: string) => ({ svg: `<svg><text>${code.length}</text></svg>` }),
  },
}));

type Fake = InstanceType<typeof lib.FakeMindMap>;
const node = (data: MindNodeData, children: MindNode[] = []): MindNode => ({ data, children });
const TREE = node({ text: "Root", uid: "r" }, [node({ text: "A", uid: "a" }), node({ text: "B", uid: "b" })]);

function setup(over: Partial<MindMapEditorProps> = {}) {
  const handle = createRef<MindMapEditorHandle>();
  const props: MindMapEditorProps = {
    docPath: "p/plan.md",
    mindTree: TREE,
    layout: "mindMap",
    readonly: false,
    onTreeChange: vi.fn(),
    onViewStateChange: vi.fn(),
    onOpenWikiLink: vi.fn(),
    onNotify: vi.fn(),
    ...over,
  };
  const view = render(<MindMapEditor {...props} ref={handle} />);
  return {
    props,
    handle,
    rerender: (next: Partial<MindMapEditorProps>) => view.rerender(<MindMapEditor {...props} {...next} ref={handle} />),
  };
}

/** The editor once built and, unless told otherwise, once it has drawn the map the first time. */
async function built({ drawn = true } = {}): Promise<Fake> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
  // The first build waits for the formula library's real dynamic import.
  const before = lib.FakeMindMap.instances.at(-1);
  for (let i = 0; i < 2000 && lib.FakeMindMap.instances.at(-1) === before; i += 1) {
    await act(async () => {
      await new Promise((resolve) => setImmediate(resolve));
    });
  }
  const map = lib.FakeMindMap.instances.at(-1) as Fake;
  if (drawn) map.emit("node_tree_render_end");
  return map;
}

const elapse = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
const edited = (text: string) => node({ text: "Root", uid: "r", isActive: true }, [node({ text }), node({ text: "B" })]);

class LoadingImage {
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  set src(_value: string) {
    setTimeout(() => this.onload?.(), 1);
  }
}

beforeEach(() => {
  lib.FakeMindMap.instances = [];
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      disconnect() {}
    },
  );
  vi.stubGlobal("Image", LoadingImage);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("building the editor", () => {
  it("passes the fixed settings and the props' layout and read-only flag", async () => {
    setup({ readonly: true });
    const map = await built();
    expect(map.opt).toMatchObject({
      layout: "mindMap",
      readonly: true,
      fit: true,
      isShowCreateChildBtnIcon: false,
      enableFreeDrag: false,
      enableShortcutOnlyWhenMouseInSvg: true,
      defaultInsertSecondLevelNodeText: "要点",
      defaultInsertBelowSecondLevelNodeText: "细节",
      demonstrateConfig: { boxShadowColor: "rgba(15, 23, 42, 0.78)", padding: 24, margin: 60, zIndex: 42 },
      isUseCustomNodeContent: true,
    });
    expect(map.opt.themeConfig).toMatchObject({ backgroundColor: "#f8fafc", root: { fillColor: "#0f172a" } });
    expect(map.opt.openPerformance).toBeUndefined();
    expect(screen.getByTestId("mindmap-canvas")).toHaveClass("sv-mindmap-canvas");
  });

  it("is busy while the library draws, and fits the map once its first drawing is done", async () => {
    setup();
    const map = await built({ drawn: false });
    const canvas = screen.getByTestId("mindmap-canvas");
    expect(canvas).toHaveAttribute("aria-busy", "true");
    await elapse(80);
    expect(map.view.fit).not.toHaveBeenCalled();
    map.emit("node_tree_render_end");
    expect(map.view.fit).toHaveBeenCalledTimes(1);
    expect(canvas).toHaveAttribute("aria-busy", "false");
    map.emit("node_tree_render_start");
    expect(canvas).toHaveAttribute("aria-busy", "true");
    map.emit("node_tree_render_end");
    expect(map.view.fit).toHaveBeenCalledTimes(1);
  });

  it("ignores changes for 80 ms, then reports each new tree once with its folds", async () => {
    const { props } = setup();
    const map = await built();
    map.emit("data_change", edited("A1"));
    await elapse(79);
    expect(props.onTreeChange).not.toHaveBeenCalled();
    await elapse(1);
    expect(map.view.fit).toHaveBeenCalled();
    map.emit("data_change", edited("A2"));
    map.emit("data_change", edited("A2"));
    expect(props.onTreeChange).toHaveBeenCalledTimes(1);
    const reported = vi.mocked(props.onTreeChange).mock.calls[0][0];
    expect(reported.children[0].data).toEqual({ text: "A2", md: "A2", rich: false, expand: true });
    expect(props.onViewStateChange).toHaveBeenCalledWith({ folds: { Root: true } });
  });

  it("takes an equal tree from outside without touching the editor, and replaces it for a different one", async () => {
    const { props, rerender } = setup();
    const map = await built();
    await elapse(80);
    rerender({ mindTree: node({ text: "Root", expand: true }, [node({ text: "A" }), node({ text: "B" })]) });
    expect(map.setDataCalls).toHaveLength(0);
    const outside = node({ text: "Root" }, [node({ text: "Server" })]);
    rerender({ mindTree: outside });
    expect(map.setDataCalls).toEqual([outside]);
    expect(map.setDataCalls[0]).not.toBe(outside);
    map.emit("data_change", outside);
    map.emit("data_change", edited("during"));
    await elapse(50);
    expect(props.onTreeChange).not.toHaveBeenCalled();
    map.emit("data_change", edited("after"));
    expect(props.onTreeChange).toHaveBeenCalledTimes(1);
  });

  it("reports edits again after an equal tree arrives inside the 50 ms window of an outside tree", async () => {
    const { props, rerender } = setup();
    const map = await built();
    await elapse(80);
    rerender({ mindTree: node({ text: "Root" }, [node({ text: "Server" })]) });
    await elapse(20);
    // The same tree once more (a new object, as a reload gives): nothing to replace.
    rerender({ mindTree: node({ text: "Root", expand: true }, [node({ text: "Server", uid: "s" })]) });
    expect(map.setDataCalls).toHaveLength(1);
    await elapse(50);
    map.emit("data_change", edited("after"));
    expect(props.onTreeChange).toHaveBeenCalledTimes(1);
    map.emit("expand_btn_click");
    expect(props.onViewStateChange).toHaveBeenCalledTimes(2);
  });

  it("opens a big document with its deep levels folded and saves those folds as the view state", async () => {
    const big = node(
      { text: "Root" },
      Array.from({ length: 20 }, (_, i) =>
        node(
          { text: `S${i}` },
          Array.from({ length: 20 }, (_, j) => node({ text: `S${i}.${j}` })),
        ),
      ),
    );
    const { props } = setup({ mindTree: big });
    const map = await built();
    const given = map.opt.data as MindNode;
    expect(given.data.expand).not.toBe(false);
    expect(given.children.every((child) => child.data.expand === false)).toBe(true);
    expect(big.children[0].data.expand).toBeUndefined();
    expect(props.onViewStateChange).toHaveBeenCalledTimes(1);
    const { folds } = vi.mocked(props.onViewStateChange).mock.calls[0][0];
    expect(folds).toMatchObject({ Root: true, "Root\u0000S0": false, "Root\u0000S19": false });
    // Folded, it shows few enough nodes to draw them all.
    expect(map.opt.openPerformance).toBeUndefined();
    await elapse(80);
    // The folded map's own echo is no change of the document.
    map.emit("data_change", map.getData());
    expect(props.onTreeChange).not.toHaveBeenCalled();
  });

  it("draws only what is in view of a long list under the root, and does not fit it whole", async () => {
    const list = node(
      { text: "Root" },
      Array.from({ length: 500 }, (_, i) => node({ text: `Item ${i}` })),
    );
    const { props } = setup({ mindTree: list });
    const map = await built();
    expect(map.opt).toMatchObject({ openPerformance: true, fit: false });
    await elapse(80);
    expect(map.view.fit).not.toHaveBeenCalled();
    expect(props.onViewStateChange).not.toHaveBeenCalled();
  });

  it("follows layout and read-only changes and builds anew for another document", async () => {
    const { rerender } = setup();
    const first = await built();
    rerender({ layout: "fishbone", readonly: true });
    expect(first.layout).toBe("fishbone");
    expect(first.mode).toBe("readonly");
    rerender({ docPath: "p/other.md" });
    const second = await built();
    expect(first.destroyed).toBe(true);
    expect(second).not.toBe(first);
  });
});

describe("handle operations", () => {
  it("adds a New point child to the selection or the root, and siblings only beside a non-root node", async () => {
    const { handle } = setup();
    const map = await built();
    act(() => handle.current?.addChild());
    act(() => handle.current?.addSibling());
    map.renderer.activeNodeList = [map.root];
    act(() => handle.current?.addSibling());
    const a = map.renderer.findNodeByUid("a") as MapNode;
    map.renderer.activeNodeList = [a];
    act(() => handle.current?.addChild());
    act(() => handle.current?.addSibling());
    const newPoint = { text: "New point", md: "New point", rich: false, kind: "item" };
    expect(map.commands.map((c) => [c.name, ...c.args])).toEqual([
      ["INSERT_CHILD_NODE", true, [map.root], newPoint],
      ["INSERT_CHILD_NODE", true, [a], newPoint],
      ["INSERT_NODE", true, [a], newPoint],
    ]);
  });

  it("does no editing while read-only", async () => {
    const { handle } = setup({ readonly: true });
    const map = await built();
    act(() => {
      handle.current?.addChild();
      handle.current?.undo();
      handle.current?.redo();
    });
    expect(map.commands).toEqual([]);
  });

  it("exports without selection highlight and downloads name.type", async () => {
    const { handle } = setup();
    const map = await built();
    const clicked: string[] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    let data = "";
    await act(async () => {
      data = (await handle.current?.exportAs("svg", "a<b")) ?? "";
    });
    expect(map.commands[0].name).toBe("CLEAR_ACTIVE_NODE");
    expect(map.export).toHaveBeenCalledWith("svg", false, "a&lt;b");
    expect(clicked).toEqual(["a<b.svg"]);
    expect(data).toMatch(/^data:image\/svg/);
    map.doExport = undefined;
    await act(async () => {
      data = (await handle.current?.exportAs("png")) ?? "x";
    });
    expect(data).toBe("");
    click.mockRestore();
  });
});

describe("images on the canvas", () => {
  function uploadServer() {
    let n = 0;
    return installDocServer({
      "POST /api/assets/paste": () => {
        n += 1;
        return ok({ path: `assets/${n}.png`, markdown: `![](assets/${n}.png)`, warnings: n === 1 ? ["kept once"] : [] });
      },
    });
  }
  const png = (name: string) => new File([new Uint8Array([1, 2, 3])], name, { type: "image/png" });

  async function untilInserted(map: Fake, count: number) {
    for (let i = 0; i < 100 && map.commands.length < count; i += 1) await elapse(5);
  }

  it("turns a pasted image into a child of the root and stops the library's own handling", async () => {
    const server = uploadServer();
    const { props } = setup();
    const map = await built();
    const hook = map.opt.handleNodePasteImg as (img: Blob) => unknown;
    let raised: unknown;
    try {
      hook(png("clip.png"));
    } catch (error) {
      raised = error;
    }
    expect((raised as Error).message).toBe("sorvanta:image-paste-handled");
    const errorHook = map.opt.errorHandler as (code: string, error: unknown) => void;
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    errorHook("load_clipboard_image_error", raised);
    errorHook("export_error", new Error("boom"));
    expect(consoleError.mock.calls).toEqual([["[mindmap]", "export_error", new Error("boom")]]);
    consoleError.mockRestore();

    await untilInserted(map, 1);
    expect(server.sent("POST", "/api/assets/paste")[0].body).toMatchObject({ target_path: "p/plan.md" });
    expect(map.commands).toEqual([
      {
        name: "INSERT_CHILD_NODE",
        behaviour: "notActive",
        args: [false, [map.root], { text: "Node", md: "![](assets/1.png)", rich: true, kind: "item" }],
      },
    ]);
    expect(map.opt.createNewNodeBehavior).toBe("default");
    expect(props.onNotify).toHaveBeenCalledWith("kept once");
  });

  it("uploads the images of a drop into the selected node in order and ignores other files", async () => {
    const server = uploadServer();
    setup();
    const map = await built();
    const a = map.renderer.findNodeByUid("a") as MapNode;
    map.renderer.activeNodeList = [a];
    const files = [png("1.png"), new File(["t"], "t.txt", { type: "text/plain" }), png("2.png")];
    const taken = fireEvent.drop(screen.getByTestId("mindmap-canvas"), { dataTransfer: { files, types: ["Files"] } });
    expect(taken).toBe(false);
    await untilInserted(map, 2);
    expect(server.sent("POST", "/api/assets/paste")).toHaveLength(2);
    expect(map.commands.map((c) => [c.args[1], (c.args[2] as MindNodeData).md])).toEqual([
      [[a], "![](assets/1.png)"],
      [[a], "![](assets/2.png)"],
    ]);
  });

  it("inserts nothing into another document when an upload finishes after the switch", async () => {
    uploadServer();
    const { rerender } = setup();
    const first = await built();
    fireEvent.drop(screen.getByTestId("mindmap-canvas"), { dataTransfer: { files: [png("1.png")], types: ["Files"] } });
    rerender({ docPath: "p/other.md" });
    const second = await built();
    await elapse(200);
    expect(first.commands).toEqual([]);
    expect(second.commands).toEqual([]);
  });
});

describe("spotlight", () => {
  it("shows the step display from start to Exit", async () => {
    const { handle } = setup();
    const map = await built();
    act(() => handle.current?.startPresent());
    expect(map.demonstrate._enter).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId("present-hud")).toHaveTextContent("Spotlight 1 / 1");
    act(() => map.emit("demonstrate_jump", 2, 7));
    expect(screen.getByTestId("present-hud")).toHaveTextContent("Spotlight 3 / 7");
    fireEvent.click(screen.getByText("Next →"));
    expect(map.demonstrate.next).toHaveBeenCalled();
    map.demonstrate.isInDemonstrate = true;
    act(() => handle.current?.startPresent());
    expect(map.demonstrate._enter).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByTestId("present-exit"));
    expect(map.demonstrate.exit).toHaveBeenCalled();
    expect(screen.queryByTestId("present-hud")).toBeNull();
  });
});

describe("rich node content", () => {
  const threeDiagrams = "intro\n```mermaid\nA\n```\n```mermaid\nB-->C\n```\nmid [[20250101-abcdef]]\n```mermaid\nD\n```";

  function richNode(map: Fake): { node: MapNode; el: HTMLElement } {
    const data: MindNodeData = { text: "intro", md: threeDiagrams, rich: true, uid: "rich", expand: false, level: 2 };
    const tree = { data, children: [] };
    map.root.nodeData.children.push(tree);
    const nodeRef: MapNode = { isRoot: false, nodeData: tree, getData: (key) => data[key] };
    const found = map.renderer.findNodeByUid;
    map.renderer.findNodeByUid = (uid) => (uid === "rich" ? nodeRef : found(uid));
    const build = map.opt.customCreateNodeContent as (node: MapNode) => HTMLElement | null;
    const el = build(nodeRef) as HTMLElement;
    document.body.appendChild(el);
    return { node: nodeRef, el };
  }

  it("draws plain nodes itself and opens note links from chips without selecting the node", async () => {
    const { props } = setup();
    const map = await built();
    const build = map.opt.customCreateNodeContent as (node: MapNode) => HTMLElement | null;
    expect(build(map.root)).toBeNull();
    const { el } = richNode(map);
    const reachedNode = vi.fn();
    el.addEventListener("mousedown", reachedNode);
    const chip = el.querySelector(".sv-wikilink-chip") as HTMLElement;
    fireEvent.mouseDown(chip);
    fireEvent.click(chip);
    expect(props.onOpenWikiLink).toHaveBeenCalledWith("20250101-abcdef");
    expect(reachedNode).not.toHaveBeenCalled();
  });

  it("rewrites only the chosen diagram from the dialog and reports the tree", async () => {
    const { props } = setup();
    const map = await built();
    await elapse(80);
    const { node: rich, el } = richNode(map);
    fireEvent.click(el.querySelectorAll(".sv-mermaid-box")[1]);
    const input = screen.getByTestId("mermaid-modal-input") as HTMLTextAreaElement;
    expect(input.value).toBe("B-->C");
    fireEvent.change(input, { target: { value: "graph LR\nX-->Y" } });
    fireEvent.click(screen.getByTestId("mermaid-modal-save"));
    expect(screen.queryByTestId("mermaid-modal")).toBeNull();
    const md = "intro\n```mermaid\nA\n```\n```mermaid\ngraph LR\nX-->Y\n```\nmid [[20250101-abcdef]]\n```mermaid\nD\n```";
    expect(rich.nodeData.data).toMatchObject({ md, rich: true, kind: "item", uid: "rich", expand: false, level: 2 });
    expect(map.reRender).toHaveBeenCalled();
    const reported = vi.mocked(props.onTreeChange).mock.calls[0][0];
    expect(reported.children[2].data.md).toBe(md);
    // The canvas's own echo of that tree is not reported again.
    map.emit("data_change", map.getData());
    expect(props.onTreeChange).toHaveBeenCalledTimes(1);
  });

  it("redraws once for diagrams that finish while the map draws, when the drawing ends", async () => {
    setup();
    const map = await built();
    map.emit("node_tree_render_start");
    const data: MindNodeData = { text: "late", md: "```mermaid\nlate1\n```\n```mermaid\nlate2\n```", rich: true, uid: "late" };
    const build = map.opt.customCreateNodeContent as (node: MapNode) => HTMLElement | null;
    build({ isRoot: false, nodeData: { data, children: [] }, getData: (key) => data[key] });
    await elapse(0);
    expect(map.reRender).not.toHaveBeenCalled();
    map.emit("node_tree_render_end");
    await elapse(0);
    expect(map.reRender).toHaveBeenCalledTimes(1);
  });

  it("opens no dialog on a read-only canvas and closes on the backdrop without change", async () => {
    const { props, rerender } = setup();
    const map = await built();
    const { el } = richNode(map);
    fireEvent.click(el.querySelector(".sv-mermaid-box") as Element);
    fireEvent.click(document.querySelector(".sv-modal-backdrop") as Element);
    expect(screen.queryByTestId("mermaid-modal")).toBeNull();
    rerender({ readonly: true });
    fireEvent.click(el.querySelector(".sv-mermaid-box") as Element);
    expect(screen.queryByTestId("mermaid-modal")).toBeNull();
    expect(props.onTreeChange).not.toHaveBeenCalled();
  });
});
