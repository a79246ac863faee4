// Builds the HTML content of a rich node for the canvas and wires its chips, diagrams and images.
import type { MapNode } from "./mindMapLibrary";
import { diagramCache, renderMermaid } from "./renderMermaid";
import { renderNodeMarkdown } from "./renderNodeMarkdown";

export interface NodeContentHooks {
  docPath(): string;
  readonly(): boolean;
  openWikiLink(noteId: string): void;
  openDiagram(node: MapNode, blockIdx: number, source: string): void;
  /** Redraw the map so nodes take the size of content that finished loading. */
  requestRerender(): void;
}

// Chip and diagram clicks belong to them, not to the node under them.
const SWALLOWED_EVENTS = ["mousedown", "mouseup", "click", "dblclick", "contextmenu"];

function claimPointer(el: Element, onClick: () => void) {
  for (const type of SWALLOWED_EVENTS) {
    el.addEventListener(type, (event) => {
      event.stopPropagation();
      if (type === "click") {
        event.preventDefault();
        onClick();
      }
    });
  }
}

/** Image sources whose load already triggered a redraw; a redraw never loops on them. */
const settledImages = new Set<string>();

export function createNodeContent(node: MapNode, hooks: NodeContentHooks): HTMLElement | null {
  const data = node.nodeData.data;
  if (data.rich !== true) return null;
  const markdown = String(data.md ?? data.text ?? "");
  const { html, mermaidBlocks } = renderNodeMarkdown(markdown, hooks.docPath());
  const el = document.createElement("div");
  el.className = "sv-mind-custom-node";
  el.innerHTML = html;

  el.querySelectorAll<HTMLElement>(".sv-wikilink-chip").forEach((chip) => {
    claimPointer(chip, () => hooks.openWikiLink(chip.dataset.noteId ?? ""));
  });

  el.querySelectorAll<HTMLElement>(".sv-mermaid-box").forEach((box) => {
    const idx = Number(box.dataset.mmdIdx);
    const source = mermaidBlocks[idx] ?? "";
    if (!diagramCache.has(source)) {
      renderMermaid(source).then(
        (svg) => {
          box.innerHTML = svg;
          hooks.requestRerender();
        },
        () => {
          // The source stays on show; the next build of this node tries again.
        },
      );
    }
    claimPointer(box, () => {
      if (!hooks.readonly()) hooks.openDiagram(node, idx, source);
    });
  });

  el.querySelectorAll("img").forEach((img) => {
    if (img.complete || settledImages.has(img.src)) return;
    img.addEventListener(
      "load",
      () => {
        if (settledImages.has(img.src)) return;
        settledImages.add(img.src);
        hooks.requestRerender();
      },
      { once: true },
    );
  });
  return el;
}
