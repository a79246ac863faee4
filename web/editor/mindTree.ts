// The canonical form of a document tree (what is saved and compared) and its folds map.
import { isRichMarkdown } from "./markdownText";
import { OUTLINE_LAYOUT_FIELDS, type Folds, type MindNode, type MindNodeData } from "./mindNode";

interface LooseNode {
  data?: MindNodeData | null;
  children?: LooseNode[] | null;
}

function asText(value: unknown): string {
  return value === undefined || value === null ? "" : String(value);
}

/** Keeps exactly the fields the server knows, in a fixed order, so JSON texts compare. */
export function normalizeMindTree(tree: LooseNode): MindNode {
  const data = tree.data ?? {};
  const source = data.rich === true ? asText(data.md ?? data.text) : asText(data.text);
  const out: MindNodeData = { text: asText(data.text), md: source, rich: isRichMarkdown(source) };
  if (data.kind !== undefined) out.kind = data.kind;
  for (const field of OUTLINE_LAYOUT_FIELDS) {
    if (data[field] !== undefined) out[field] = data[field];
  }
  out.expand = data.expand !== false;
  const children = Array.isArray(tree.children) ? tree.children.map(normalizeMindTree) : [];
  return { data: out, children };
}

/** Same map ⇔ same canonical JSON. */
export function canonicalJson(tree: LooseNode): string {
  return JSON.stringify(normalizeMindTree(tree));
}

function nodeLabel(data: MindNodeData | null | undefined): string {
  if (!data) return "";
  return data.rich === true ? asText(data.md ?? data.text) : asText(data.text);
}

export function collectFolds(tree: LooseNode): Folds {
  const folds: Folds = {};
  const walk = (node: LooseNode, parentPath: string[]) => {
    const path = [...parentPath, nodeLabel(node.data)];
    const children = Array.isArray(node.children) ? node.children : [];
    if (children.length > 0) folds[path.join("\u0000")] = node.data?.expand !== false;
    for (const child of children) walk(child, path);
  };
  walk(tree, []);
  return folds;
}
