// The map library lays big maps out in slices (our patch): the sliced walk must visit a tree
// exactly as the one-task walk did, so the layout comes out the same.
import { describe, expect, it } from "vitest";
import { asyncRun, walk, walkInSlices } from "simple-mind-map/src/utils/index.js";

interface Tree {
  id: string;
  fold?: boolean;
  children?: Tree[];
}

function tree(): Tree {
  const node = (id: string, depth: number, fold = false): Tree => ({
    id,
    fold,
    children: depth < 3 ? Array.from({ length: 4 - depth }, (_, i) => node(`${id}.${i}`, depth + 1, i === 1)) : [],
  });
  const root = node("r", 0);
  // a leaf without a children array, as plain data may have
  root.children?.push({ id: "bare" });
  return root;
}

// Every call of both callbacks with every argument, by node id.
function recorder() {
  const calls: string[] = [];
  const id = (node: Tree | null) => (node ? node.id : "-");
  const visit = (phase: string) => (node: Tree, parent: Tree | null, isRoot: boolean, layer: number, index: number, ancestors: Tree[]) => {
    calls.push([phase, node.id, id(parent), isRoot, layer, index, ancestors.map(id).join("/")].join(" "));
    // Like a layout: the children of a folded node are not visited.
    return phase === "before" && node.fold === true;
  };
  return { calls, before: visit("before"), after: visit("after") };
}

// Resolves when the walk finished, or when it found on resuming that it was cancelled.
const runSliced = (root: Tree, sliceMs: number, isCancelled = () => false) =>
  new Promise<{ calls: string[]; done: boolean }>((resolve) => {
    const rec = recorder();
    const cancelled = () => {
      const stop = isCancelled();
      if (stop) queueMicrotask(() => resolve({ calls: rec.calls, done: false }));
      return stop;
    };
    const done = () => resolve({ calls: rec.calls, done: true });
    walkInSlices(root, null, rec.before as never, rec.after as never, true, 0, done, cancelled, sliceMs);
  });

describe("laying a map out in slices", () => {
  it.each([
    ["one slice", 1000],
    ["a new task after every node", 0],
  ])("visits every node in the order and with the arguments of the one-task walk (%s)", async (_, sliceMs) => {
    const root = tree();
    const whole = recorder();
    walk(root, null, whole.before as never, whole.after as never, true, 0);
    const sliced = await runSliced(root, sliceMs);
    expect(sliced.calls).toEqual(whole.calls);
    expect(sliced.done).toBe(true);
    expect(whole.calls.some((call) => call.startsWith("before r.0.1 "))).toBe(true);
    expect(whole.calls.some((call) => call.startsWith("before r.0.1.0 "))).toBe(false);
  });

  it("runs to the end in the calling task when it fits in one slice", () => {
    const rec = recorder();
    let done = false;
    walkInSlices(tree(), null, rec.before as never, rec.after as never, true, 0, () => (done = true));
    expect(done).toBe(true);
  });

  it("stops without finishing when its map went away in between", async () => {
    let gone = false;
    const root = tree();
    const sliced = runSliced(root, 0, () => gone);
    gone = true;
    const { calls, done } = await sliced;
    expect(done).toBe(false);
    expect(calls).toHaveLength(1);
  });

  it("runs layout steps in order, waiting for a step that goes on over several tasks", async () => {
    const order: string[] = [];
    await new Promise<void>((resolve) =>
      asyncRun(
        [
          () => order.push("first"),
          (next: () => void) => {
            order.push("long start");
            setTimeout(() => {
              order.push("long end");
              next();
            }, 5);
          },
          () => order.push("last"),
        ] as never,
        resolve,
      ),
    );
    expect(order).toEqual(["first", "long start", "long end", "last"]);
  });
});
