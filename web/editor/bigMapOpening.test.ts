import { describe, expect, it } from "vitest";
import { foldDeepLevels, prepareOpening } from "./bigMapOpening";
import type { MindNode } from "./mindNode";

// A tree of `widths[d]` children per node at depth d, labelled by path.
function tree(widths: number[], label = "r", depth = 0): MindNode {
  const children = Array.from({ length: widths[depth] ?? 0 }, (_, i) => tree(widths, `${label}.${i}`, depth + 1));
  return { data: { text: label, expand: true }, children };
}

const folded = (node: MindNode, out: string[] = []): string[] => {
  if (node.data.expand === false) out.push(String(node.data.text));
  node.children.forEach((child) => folded(child, out));
  return out;
};

describe("folding a big map for its opening", () => {
  it.each([
    // widths per level, budget, folded labels
    { widths: [3, 3], budget: 13, expected: [] },
    { widths: [3, 3], budget: 12, expected: ["r.0", "r.1", "r.2"] },
    { widths: [2, 2, 2], budget: 14, expected: ["r.0.0", "r.0.1", "r.1.0", "r.1.1"] },
    // Never the root, which has no fold button.
    { widths: [3, 2], budget: 3, expected: ["r.0", "r.1", "r.2"] },
    { widths: [20], budget: 10, expected: [] },
  ])("levels $widths within $budget nodes", ({ widths, budget, expected }) => {
    const map = tree(widths);
    expect(foldDeepLevels(map, budget)).toBe(expected.length > 0);
    expect(folded(map)).toEqual(expected);
  });

  it("counts only what the existing folds show, keeps them, and leaves leaves open", () => {
    const map = tree([2, 10, 1]);
    map.children[0].data.expand = false;
    // Shown: root, two children, the ten of r.1 and their ten children = 23.
    expect(foldDeepLevels(map, 23)).toBe(false);
    expect(foldDeepLevels(map, 12)).toBe(true);
    expect(folded(map)).toEqual(["r.0", "r.1"]);
    const lopsided: MindNode = { data: { text: "r" }, children: [tree([0], "leaf"), tree([5], "branch")] };
    foldDeepLevels(lopsided, 4);
    expect(folded(lopsided)).toEqual(["branch"]);
  });

  it.each([
    { what: "a small map as it is", widths: [3, 3], view: { madeFolds: false, drawOnlyInView: false } },
    { what: "a deep map folded", widths: [10, 10, 10], view: { madeFolds: true, drawOnlyInView: false } },
    { what: "a long list under the root drawing only what is in view", widths: [400], view: { madeFolds: false, drawOnlyInView: true } },
  ])("opens $what", ({ widths, view }) => {
    expect(prepareOpening(tree(widths), 300)).toEqual(view);
  });
});
