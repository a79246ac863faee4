// Converts a text, lets a test change the returned tree as the UI would, and converts it back.

import { markdownToOutline } from "../markdownToOutline";
import { outlineToMarkdown } from "../outlineToMarkdown";
import type { MindNode } from "../types";
import { canonicalTree } from "./canonicalTree";

export function editOutline(source: string, change: (root: MindNode) => void): string {
  const { mindTree, outlineMeta } = markdownToOutline(source);
  const tree = canonicalTree(JSON.parse(JSON.stringify(mindTree)));
  change(tree);
  return outlineToMarkdown(tree, JSON.parse(JSON.stringify(outlineMeta)));
}

/** The node at a path of child indexes from the root. */
export function nodeAt(root: MindNode, path: number[]): MindNode {
  return path.reduce((node, i) => node.children[i], root);
}
