// Pairs the nodes of an edited tree with the segments they came from. The UI keeps no node ids,
// so nodes are matched by their markdown in the same place first, then by position among the
// leftovers of the same kind (an edit), then by markdown anywhere (a move).

import { markdownOfNode } from "./nodeText";
import type { MindNode, OutlineSegment } from "./types";

export type Alignment = Map<MindNode, number>;

export function alignTrees(segments: OutlineSegment[], root: MindNode): Alignment {
  const matched: Alignment = new Map([[root, 0]]);
  const used = new Set<number>([0]);
  const queue: [number, MindNode][] = [[0, root]];

  const drain = () => {
    while (queue.length) {
      const [seg, node] = queue.shift()!;
      for (const [s, n] of alignChildren(segments, segments[seg].children, node.children ?? [], used)) {
        matched.set(n, s);
        used.add(s);
        queue.push([s, n]);
      }
    }
  };
  drain();

  // Moves: a node whose markdown left its place and turns up elsewhere.
  const free = new Map<string, number[]>();
  for (const seg of segments) {
    if (used.has(seg.index)) continue;
    const list = free.get(seg.md);
    if (list) list.push(seg.index);
    else free.set(seg.md, [seg.index]);
  }
  const visit = (node: MindNode) => {
    if (!matched.has(node)) {
      const candidates = free.get(markdownOfNode(node.data ?? {}));
      const at = candidates?.findIndex((s) => !used.has(s) && segments[s].kind === node.data?.kind) ?? -1;
      if (candidates && at >= 0) {
        const s = candidates[at];
        candidates.splice(at, 1);
        matched.set(node, s);
        used.add(s);
        queue.push([s, node]);
        drain();
      }
    }
    for (const child of node.children ?? []) visit(child);
  };
  visit(root);
  return matched;
}

function alignChildren(segments: OutlineSegment[], segIds: number[], nodes: MindNode[], used: Set<number>): [number, MindNode][] {
  const a = segIds.filter((s) => !used.has(s));
  const keysA = a.map((s) => segments[s].md);
  const keysB = nodes.map((n) => markdownOfNode(n.data ?? {}));
  const anchors = commonSubsequence(keysA, keysB);
  const pairs: [number, MindNode][] = [];
  let ia = 0;
  let ib = 0;
  for (const [ea, eb] of [...anchors, [a.length, nodes.length] as [number, number]]) {
    // Between two anchors: the leftovers pair up in order when their kinds agree (an edit).
    const gapA = a.slice(ia, ea);
    let from = 0;
    for (let j = ib; j < eb; j++) {
      const kind = nodes[j].data?.kind;
      const k = gapA.findIndex((s, idx) => idx >= from && segments[s].kind === kind);
      if (k < 0) continue;
      pairs.push([gapA[k], nodes[j]]);
      from = k + 1;
    }
    if (ea < a.length) pairs.push([a[ea], nodes[eb]]);
    ia = ea + 1;
    ib = eb + 1;
  }
  return pairs;
}

/** Index pairs of a longest common subsequence; common ends are taken without the table. */
export function commonSubsequence(a: string[], b: string[]): [number, number][] {
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head++;
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail++;
  const out: [number, number][] = [];
  for (let i = 0; i < head; i++) out.push([i, i]);
  const ma = a.slice(head, a.length - tail);
  const mb = b.slice(head, b.length - tail);
  if (ma.length * mb.length > 4_000_000) {
    out.push(...greedyCommon(ma, mb).map(([i, j]): [number, number] => [head + i, head + j]));
  } else if (ma.length && mb.length) {
    const n = ma.length;
    const m = mb.length;
    const table = new Uint32Array((n + 1) * (m + 1));
    for (let i = n - 1; i >= 0; i--) {
      for (let j = m - 1; j >= 0; j--) {
        table[i * (m + 1) + j] =
          ma[i] === mb[j] ? table[(i + 1) * (m + 1) + j + 1] + 1 : Math.max(table[(i + 1) * (m + 1) + j], table[i * (m + 1) + j + 1]);
      }
    }
    let i = 0;
    let j = 0;
    while (i < n && j < m) {
      if (ma[i] === mb[j]) {
        out.push([head + i, head + j]);
        i++;
        j++;
      } else if (table[(i + 1) * (m + 1) + j] >= table[i * (m + 1) + j + 1]) i++;
      else j++;
    }
  }
  for (let t = tail; t > 0; t--) out.push([a.length - t, b.length - t]);
  return out;
}

/** In-order matching for lists too long for the table; not always the longest, never wrong. */
function greedyCommon(a: string[], b: string[]): [number, number][] {
  const where = new Map<string, number[]>();
  a.forEach((key, i) => (where.get(key) ?? where.set(key, []).get(key)!).push(i));
  const out: [number, number][] = [];
  let last = -1;
  b.forEach((key, j) => {
    const list = where.get(key);
    while (list && list.length && list[0] <= last) list.shift();
    if (list && list.length) {
      last = list.shift()!;
      out.push([last, j]);
    }
  });
  return out;
}
