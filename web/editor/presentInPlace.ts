// The library's presentation assumes it runs full screen, where page and canvas coordinates
// agree. We present inside the map pane, so the highlight box is moved into the canvas's own
// coordinates before the library places it.
import type { MindMapInstance } from "./mindMapLibrary";

interface HighlightRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

interface Presenter {
  isInDemonstrate: boolean;
  highlightEl?: HTMLElement | null;
  updateHighlightEl?(rect: HighlightRect): void;
  _enter(): void;
  __inPlace?: boolean;
}

// The library skips a zero coordinate ("if (left)"); a sliver keeps the box where it belongs.
const nonZero = (value: number) => (value === 0 ? 0.01 : value);

export function enterPresentationInPlace(editor: MindMapInstance): boolean {
  const presenter = editor.demonstrate as Presenter | undefined;
  if (!presenter || presenter.isInDemonstrate) return false;
  if (!presenter.__inPlace && presenter.updateHighlightEl) {
    const place = presenter.updateHighlightEl.bind(presenter);
    presenter.updateHighlightEl = (rect) => {
      const anchor = (presenter.highlightEl?.offsetParent as HTMLElement | null) ?? editor.el;
      const box = anchor?.getBoundingClientRect() ?? { left: 0, top: 0 };
      place({ ...rect, left: nonZero(rect.left - box.left), top: nonZero(rect.top - box.top) });
    };
    presenter.__inPlace = true;
  }
  presenter._enter();
  return true;
}
