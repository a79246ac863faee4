// Where a map's opening spends its time, for the benchmark's `profile` mode: wraps the library's
// drawing steps and records each call's span (performance.now() marks; WebKit's inspector is not
// there headless), so the longest blocks can be matched to the steps that made them.
import Render from "simple-mind-map/src/core/render/Render.js";
import MindMapNode from "simple-mind-map/src/core/render/node/MindMapNode.js";
import LogicalStructure from "simple-mind-map/src/layouts/LogicalStructure.js";
import View from "simple-mind-map/src/core/view/View.js";

export interface Span {
  name: string;
  start: number;
  ms: number;
  calls: number;
}

let spans: Span[] = [];
let origin = 0;
let installed = false;
// Nested calls of a recursive step count once, at the outermost call.
const depth = new Map<string, number>();

type Proto = Record<string, unknown>;

// The latest span of each step: calls that follow it within a millisecond (as in one task,
// like the render of every child) add to it.
const open = new Map<string, Span>();

function wrap(proto: Proto, method: string, name: string) {
  const original = proto[method] as (...args: unknown[]) => unknown;
  if (typeof original !== "function") return;
  proto[method] = function (this: unknown, ...args: unknown[]) {
    if ((depth.get(name) ?? 0) > 0) return original.apply(this, args);
    depth.set(name, 1);
    const start = performance.now();
    try {
      return original.apply(this, args);
    } finally {
      depth.set(name, 0);
      const end = performance.now();
      const last = open.get(name);
      if (last && start - (last.start + last.ms) < 1) {
        last.ms = end - last.start;
        last.calls += 1;
      } else {
        const span = { name, start, ms: end - start, calls: 1 };
        spans.push(span);
        open.set(name, span);
      }
    }
  };
}

export function installProfile() {
  if (installed) return;
  installed = true;
  // Named here: the page's build shortens the classes' own names.
  const steps: [unknown, string, string[]][] = [
    [Render, "Render", ["_render"]],
    [LogicalStructure, "LogicalStructure", ["computedBaseValue", "computedTopValue", "adjustTopValue"]],
    [MindMapNode, "MindMapNode", ["render", "renderLine", "getSize", "layout", "update"]],
    [View, "View", ["fit"]],
  ];
  for (const [klass, label, methods] of steps) {
    const proto = (klass as { prototype: Proto }).prototype;
    for (const method of methods) wrap(proto, method, `${label}.${method}`);
  }
}

export function startProfile() {
  spans = [];
  open.clear();
  origin = performance.now();
}

export function takeProfile(): Span[] {
  const out = spans.filter((s) => s.ms >= 5).map((s) => ({ ...s, ms: Math.round(s.ms), start: Math.round(s.start - origin) }));
  spans = [];
  return out;
}
