// A tree from the UI is outside input: check its shape and size before walking it.

import { badRequest } from "../errors";
import type { MindNode, MindNodeData, OutlineMeta } from "../outline";
import { sha256 } from "../outline";

const MAX_DEPTH = 200;
const MAX_NODES = 100_000;

export function readMindTree(value: unknown): MindNode {
  let count = 0;
  const visit = (node: unknown, depth: number): MindNode => {
    if (depth > MAX_DEPTH) throw badRequest("invalid mind map", `The mind map is nested deeper than ${MAX_DEPTH} levels.`);
    if (++count > MAX_NODES) throw badRequest("invalid mind map", `The mind map has more than ${MAX_NODES} nodes.`);
    if (!node || typeof node !== "object")
      throw badRequest("invalid mind map", "Every mind-map node must be an object with data and children.");
    const { data, children } = node as { data?: unknown; children?: unknown };
    const d = (data && typeof data === "object" ? data : {}) as MindNodeData;
    for (const field of ["text", "md"] as const) {
      if (d[field] !== undefined && typeof d[field] !== "string") throw badRequest("invalid mind map", `A node's ${field} must be text.`);
    }
    if (children !== undefined && !Array.isArray(children)) throw badRequest("invalid mind map", "A node's children must be a list.");
    return { data: d, children: ((children as unknown[]) ?? []).map((c) => visit(c, depth + 1)) };
  };
  return visit(value, 0);
}

export function readOutlineMeta(value: unknown): OutlineMeta {
  const meta = value as Partial<OutlineMeta> | null;
  if (
    !meta ||
    typeof meta !== "object" ||
    meta.format !== 1 ||
    typeof meta.source !== "string" ||
    typeof meta.title !== "string" ||
    typeof meta.baseHash !== "string" ||
    sha256(meta.source) !== meta.baseHash
  ) {
    throw badRequest(
      "invalid outline record",
      "The outline record sent with the mind map is missing or damaged; reload the document and try again.",
    );
  }
  return meta as OutlineMeta;
}
