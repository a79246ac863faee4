// Mermaid diagrams rendered to SVG once per distinct source for the life of the page.
import type { Mermaid } from "mermaid";

/** Trimmed source → SVG. Only successful renders are kept; nothing is evicted. */
export const diagramCache = new Map<string, string>();

let mermaidReady: Promise<Mermaid> | null = null;
let renderCounter = 0;
// Many nodes may ask for the same new diagram at once; they share one render.
const inFlight = new Map<string, Promise<string>>();

function loadMermaid(): Promise<Mermaid> {
  mermaidReady ??= import("mermaid").then(({ default: mermaid }) => {
    mermaid.initialize({ startOnLoad: false, securityLevel: "strict", theme: "default" });
    return mermaid;
  });
  return mermaidReady;
}

export async function renderMermaid(source: string): Promise<string> {
  const code = source.trim();
  if (!code) return "";
  const cached = diagramCache.get(code);
  if (cached !== undefined) return cached;
  const running = inFlight.get(code);
  if (running) return running;
  const render = loadMermaid()
    .then((mermaid) => {
      renderCounter += 1;
      return mermaid.render(`sv-mmd-${Date.now()}-${renderCounter}`, code);
    })
    .then(({ svg }) => {
      diagramCache.set(code, svg);
      return svg;
    })
    .finally(() => inFlight.delete(code));
  inFlight.set(code, render);
  return render;
}
