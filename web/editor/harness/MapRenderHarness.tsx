// Benchmark page: draws a generated tree on our canvas or on the bare library and reports how
// long it took until every node was on screen (window.__mapRender).
import { loadMindMapLibrary } from "../mindMapLibrary";
import { MindMapEditor } from "../MindMapEditor";
import type { MindNode } from "../mindNode";
import { useEffect, useState } from "react";

declare global {
  interface Window {
    __mapRender?: { run(kind: "canvas" | "bare", nodes: number): Promise<number> };
  }
}

function generatedTree(count: number): MindNode {
  let made = 1;
  const make = (depth: number, label: string): MindNode => {
    const children: MindNode[] = [];
    while (depth < 3 && made < count && children.length < 10) {
      made += 1;
      children.push(make(depth + 1, `${label}.${children.length + 1}`));
    }
    // Every fifth node carries markdown, as notes do.
    const md = made % 5 === 0 ? `**${label}** with \`code\`` : `Point ${label}`;
    return { data: { text: md, md, rich: md.includes("*"), kind: "item", expand: true }, children };
  };
  const root = make(0, "1");
  while (made < count) {
    made += 1;
    root.children.push({ data: { text: `Extra ${made}`, md: `Extra ${made}`, rich: false, expand: true }, children: [] });
  }
  return root;
}

function drawnNodes(containerId: string): number {
  return document.getElementById(containerId)?.querySelectorAll(".smm-node").length ?? 0;
}

function untilDrawn(containerId: string, count: number): Promise<void> {
  return new Promise((resolve) => {
    const check = () => (drawnNodes(containerId) >= count ? resolve() : requestAnimationFrame(check));
    check();
  });
}

export function MapRenderHarness() {
  const [canvasTree, setCanvasTree] = useState<MindNode | null>(null);
  const [runId, setRunId] = useState(0);

  useEffect(() => {
    window.__mapRender = {
      run: async (kind, nodes) => {
        const tree = generatedTree(nodes);
        const host = document.getElementById("bench-host") as HTMLElement;
        setCanvasTree(null);
        await new Promise((r) => setTimeout(r, 50));
        host.innerHTML = "";
        const start = performance.now();
        if (kind === "bare") {
          const MindMap = await loadMindMapLibrary();
          const el = document.createElement("div");
          el.style.cssText = "width:100%;height:100%";
          host.appendChild(el);
          const map = new MindMap({ el, data: tree, fit: true });
          await untilDrawn("bench-host", nodes);
          const took = performance.now() - start;
          map.destroy();
          return took;
        }
        setRunId((id) => id + 1);
        setCanvasTree(tree);
        await untilDrawn("bench-canvas", nodes);
        return performance.now() - start;
      },
    };
  }, []);

  return (
    <div style={{ width: 1200, height: 800, position: "relative" }}>
      <div id="bench-host" style={{ position: "absolute", inset: 0 }} />
      {canvasTree && (
        <div id="bench-canvas" style={{ position: "absolute", inset: 0 }}>
          <MindMapEditor
            key={runId}
            docPath={`bench/${runId}.md`}
            mindTree={canvasTree}
            layout="logicalStructure"
            readonly={false}
            onTreeChange={() => {}}
            onViewStateChange={() => {}}
            onOpenWikiLink={() => {}}
            onNotify={() => {}}
          />
        </div>
      )}
    </div>
  );
}
