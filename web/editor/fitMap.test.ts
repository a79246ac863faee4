import { describe, expect, it, vi } from "vitest";
import { fitMap } from "./fitMap";
import type { MapNode, MindMapInstance, PageRect } from "./mindMapLibrary";

const laidOut = (left: number, top: number, width: number, height: number, children: MapNode[] = [], expand = true): MapNode => ({
  isRoot: false,
  nodeData: { data: {}, children: [] },
  getData: (key) => (key === "expand" ? expand : undefined),
  left,
  top,
  width,
  height,
  children,
});

function editorWith(root: MapNode, openPerformance?: boolean) {
  const fit = vi.fn();
  const editor = {
    opt: { createNewNodeBehavior: "default", openPerformance },
    renderer: { root, activeNodeList: [], findNodeByUid: () => null },
    view: { fit },
    draw: { transform: () => ({ scaleX: 0.5, scaleY: 0.5, translateX: 10, translateY: 20 }) },
    elRect: { left: 100, top: 50 },
  } as unknown as MindMapInstance;
  return { editor, fit };
}

describe("fitting the map", () => {
  it("fits a map that draws only what is in view by its layout, leaving folded nodes out", () => {
    const folded = laidOut(400, 0, 50, 20, [laidOut(5000, 5000, 10, 10)], false);
    const root = laidOut(0, 100, 100, 40, [laidOut(200, -100, 80, 30), folded]);
    const { editor, fit } = editorWith(root, true);
    fitMap(editor);
    const rect = (fit.mock.calls[0][0] as () => PageRect)();
    expect(rect).toEqual({ x: 110, y: 50 + -50 + 20, width: 225, height: 120 });
  });

  it("lets the library fit what it has drawn otherwise", () => {
    const { editor, fit } = editorWith(laidOut(0, 0, 10, 10));
    fitMap(editor);
    expect(fit).toHaveBeenCalledWith();
  });
});
