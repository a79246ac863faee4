// Benchmark page: draws a generated tree on our canvas or on the bare library and reports how
// long it took until the map was drawn and the page answered again, and the longest stretch the
// page could not answer meanwhile. Driven through window.__mapRender, or on its own from the
// `plan` query (sizes and runs), posting each result to /result and "done" at the end, so that
// a browser without a remote protocol (the desktop shell) can run it too.
import { useEffect, useState } from "react";
import { loadMindMapLibrary } from "../mindMapLibrary";
import { MindMapEditor } from "../MindMapEditor";
import type { MindNode } from "../mindNode";
import { installProfile, startProfile, takeProfile, type Span } from "./mapProfile";

type Kind = "canvas" | "bare";

interface RunResult {
  kind: Kind;
  nodes: number;
  /** Start until the library's last drawing of the map as it opened ended. */
  drawnMs: number;
  /** Start until, after that, a task ran and a frame was made: the page answers again. */
  answeredMs: number;
  /** Longest gap between two heartbeats from start until a second after the last drawing. */
  longestBlockMs: number;
  /** Nodes on screen once it answered. */
  shownNodes: number;
  /** With `profile`: the library's drawing steps and the page's blocks over 40 ms. */
  profile?: { spans: Span[]; blocks: { start: number; ms: number }[] };
}

declare global {
  interface Window {
    __mapRender?: { run(kind: Kind, nodes: number): Promise<RunResult> };
  }
}

const SETTLE_MS = 1000;
const PROFILE = new URLSearchParams(location.search).has("profile");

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

/** Gaps between timer ticks: a gap is time in which the page could not have answered input. */
function heartbeat(blocks: { start: number; ms: number }[], origin: number) {
  let last = performance.now();
  let longest = 0;
  let running = true;
  const tick = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    if (now - last > 40) blocks.push({ start: Math.round(last - origin), ms: Math.round(now - last) });
    last = now;
    if (running) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  return () => {
    running = false;
    return Math.max(longest, performance.now() - last);
  };
}

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** Calls `onDrawn` each time the canvas inside `host` finishes a drawing (aria-busy turns false). */
function watchCanvas(host: HTMLElement, onDrawn: () => void): () => void {
  const observer = new MutationObserver((records) => {
    for (const record of records) {
      const target = record.target as Element;
      if (record.attributeName === "aria-busy" && target.getAttribute("aria-busy") === "false") onDrawn();
    }
  });
  observer.observe(host, { subtree: true, attributes: true, attributeFilter: ["aria-busy"] });
  return () => observer.disconnect();
}

export function MapRenderHarness() {
  const [canvasTree, setCanvasTree] = useState<MindNode | null>(null);
  const [runId, setRunId] = useState(0);

  useEffect(() => {
    const run = async (kind: Kind, nodes: number): Promise<RunResult> => {
      const tree = generatedTree(nodes);
      const host = document.getElementById("bench-host") as HTMLElement;
      const canvasHost = document.getElementById("bench-canvas") as HTMLElement;
      setCanvasTree(null);
      await nextFrame();
      await nextTask();
      host.innerHTML = "";
      const MindMap = await loadMindMapLibrary();
      if (PROFILE) installProfile();
      const blocks: { start: number; ms: number }[] = [];
      const start = performance.now();
      const stopHeartbeat = heartbeat(blocks, start);
      startProfile();
      // A map may draw more than once as it opens (what comes into view after fitting): the
      // last drawing counts, with the first moment after it that the page answered.
      const marks: { drawnMs: number; answeredMs?: number }[] = [];
      let lastChange = Promise.resolve();
      const onDrawn = () => {
        const mark: { drawnMs: number; answeredMs?: number } = { drawnMs: performance.now() - start };
        marks.push(mark);
        lastChange = nextTask()
          .then(nextFrame)
          .then(() => {
            mark.answeredMs = performance.now() - start;
          });
      };
      let map: { destroy(): void } | null = null;
      let stopWatching = () => {};
      if (kind === "bare") {
        const el = document.createElement("div");
        el.style.cssText = "width:100%;height:100%";
        host.appendChild(el);
        const bare = new MindMap({ el, data: tree, fit: true });
        bare.on("node_tree_render_end", onDrawn);
        map = bare;
      } else {
        stopWatching = watchCanvas(canvasHost, onDrawn);
        setRunId((id) => id + 1);
        setCanvasTree(tree);
      }
      // Settled: drawn, answered, and then no new drawing for SETTLE_MS.
      let seen = -1;
      while (marks.length === 0 || seen !== marks.length) {
        seen = marks.length;
        await lastChange;
        await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
        await lastChange;
      }
      stopWatching();
      const longestBlockMs = stopHeartbeat();
      const { drawnMs, answeredMs = NaN } = marks[marks.length - 1];
      const shownNodes = document.querySelectorAll("#bench-host .smm-node, #bench-canvas .smm-node").length;
      map?.destroy();
      const profile = PROFILE ? { spans: takeProfile(), blocks } : undefined;
      return { kind, nodes, drawnMs, answeredMs, longestBlockMs, shownNodes, profile };
    };
    window.__mapRender = { run };

    const plan = new URLSearchParams(location.search).get("plan");
    if (plan) void runPlan(plan, run);
  }, []);

  return (
    <div style={{ width: 1200, height: 800, position: "relative" }}>
      <div id="bench-host" style={{ position: "absolute", inset: 0 }} />
      <div id="bench-canvas" style={{ position: "absolute", inset: 0 }}>
        {canvasTree && (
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
        )}
      </div>
    </div>
  );
}

/** `plan` = "300,1000,5000x3": sizes, then runs of each; a small warm-up loads the libraries. */
async function runPlan(plan: string, run: (kind: Kind, nodes: number) => Promise<RunResult>) {
  const [sizesText, runsText] = plan.split("x");
  const sizes = sizesText
    .split(",")
    .map(Number)
    .filter((n) => n > 0);
  const runs = Math.max(1, Number(runsText ?? 1));
  const post = (body: unknown) =>
    fetch("./result", { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) });
  try {
    await run("bare", 50);
    await run("canvas", 50);
    for (const nodes of sizes) {
      for (let i = 0; i < runs; i += 1) {
        await post(await run("bare", nodes));
        await post(await run("canvas", nodes));
      }
    }
    await post({ done: true });
  } catch (error) {
    await post({ done: true, error: String(error) });
  }
}
