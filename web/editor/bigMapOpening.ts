// A big document opens with its deep levels folded: drawing costs the browser a few
// milliseconds per node shown (WebKit's layout of the map most of all), so a map that would show
// more than a few hundred nodes at once would leave the page frozen for seconds when it opens.
import type { MindNode } from "./mindNode";

/** Most nodes a map shows when a document opens; well under a second of drawing in WebKit. */
export const OPENING_NODE_BUDGET = 200;

/**
 * Folds `tree` in place so that it shows at most `budget` nodes: the shown nodes keep as many of
 * their levels open as fit, and the shown nodes with children on the last open level are folded
 * (never the root, whose children always show). Folds already in the tree stay.
 * Returns whether anything was folded.
 */
export function foldDeepLevels(tree: MindNode, budget = OPENING_NODE_BUDGET): boolean {
  const levels: MindNode[][] = [];
  const walk = (node: MindNode, depth: number) => {
    (levels[depth] ??= []).push(node);
    if (node.data.expand === false) return;
    for (const child of node.children) walk(child, depth + 1);
  };
  walk(tree, 0);
  let shown = 0;
  let lastOpen = 0;
  for (let depth = 0; depth < levels.length; depth += 1) {
    if (shown + levels[depth].length > budget) break;
    shown += levels[depth].length;
    lastOpen = depth;
  }
  // The root has no fold button: its children always show.
  lastOpen = Math.max(lastOpen, 1);
  if (lastOpen >= levels.length - 1) return false;
  let folded = false;
  for (const node of levels[lastOpen]) {
    if (node.children.length > 0 && node.data.expand !== false) {
      node.data.expand = false;
      folded = true;
    }
  }
  return folded;
}

/** Nodes in the tree, or only those its folds show. */
export function countNodes(tree: MindNode, onlyShown = false): number {
  if (onlyShown && tree.data.expand === false) return 1;
  return tree.children.reduce((sum, child) => sum + countNodes(child, onlyShown), 1);
}

export interface OpeningView {
  /** Folds were made for the opening; they are saved as the view state. */
  madeFolds: boolean;
  /**
   * Draw only the nodes in view (the library's performance mode), and do not fit the whole map
   * into the canvas: even folded, the map shows too many nodes (a long list under the root).
   */
  drawOnlyInView: boolean;
}

/** Prepares `tree` (a copy the canvas owns) for its first drawing and says how to show it. */
export function prepareOpening(tree: MindNode, budget = OPENING_NODE_BUDGET): OpeningView {
  const madeFolds = countNodes(tree) > budget && foldDeepLevels(tree, budget);
  return { madeFolds, drawOnlyInView: countNodes(tree, true) > budget };
}
