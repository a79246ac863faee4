import { describe, expect, it, vi } from "vitest";
import type { MindMapInstance } from "./mindMapLibrary";
import { enterPresentationInPlace } from "./presentInPlace";

function presenterOn(canvasLeft: number, canvasTop: number) {
  const el = document.createElement("div");
  el.getBoundingClientRect = () => ({ left: canvasLeft, top: canvasTop }) as DOMRect;
  const placed: unknown[] = [];
  const presenter = {
    isInDemonstrate: false,
    highlightEl: null,
    updateHighlightEl: (rect: unknown) => placed.push(rect),
    _enter: vi.fn(function (this: { updateHighlightEl(r: unknown): void }) {
      this.updateHighlightEl({ left: 600, top: 300, width: 80, height: 20 });
    }),
  };
  return { editor: { el, demonstrate: presenter } as unknown as MindMapInstance, presenter, placed };
}

describe("enterPresentationInPlace", () => {
  it("places the highlight in canvas coordinates, never full screen", () => {
    const { editor, presenter, placed } = presenterOn(560, 300);
    const fullScreen = vi.fn();
    Object.assign(editor.el as HTMLElement, { requestFullscreen: fullScreen, requestFullScreen: fullScreen });
    expect(enterPresentationInPlace(editor)).toBe(true);
    expect(placed).toEqual([{ left: 40, top: 0.01, width: 80, height: 20 }]);
    expect(presenter._enter).toHaveBeenCalledTimes(1);
    expect(fullScreen).not.toHaveBeenCalled();
  });

  it("does not start twice", () => {
    const { editor, presenter } = presenterOn(0, 0);
    presenter.isInDemonstrate = true;
    expect(enterPresentationInPlace(editor)).toBe(false);
    expect(presenter._enter).not.toHaveBeenCalled();
  });
});
