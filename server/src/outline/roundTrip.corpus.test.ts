// Round trip over real-world markdown nobody here wrote: every README and CHANGELOG that the
// installed packages ship.

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { markdownToOutline } from "./markdownToOutline";
import { markdownOfNode } from "./nodeText";
import { outlineToMarkdown } from "./outlineToMarkdown";
import { canonicalTree, withMarkdown } from "./testing/canonicalTree";
import { changedLines } from "./testing/changedLines";
import type { MindNode } from "./types";

const NODE_MODULES = fileURLToPath(new URL("../../../node_modules", import.meta.url));

function findCorpus(dir: string, out: string[] = []): string[] {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    if (entry.isSymbolicLink()) continue;
    const path = join(dir, entry.name);
    if (entry.isDirectory()) findCorpus(path, out);
    else if (entry.isFile() && /^(readme|changelog).*\.md$/i.test(entry.name)) out.push(path);
  }
  return out;
}

function preorder(node: MindNode, out: MindNode[] = []): MindNode[] {
  out.push(node);
  for (const c of node.children) preorder(c, out);
  return out;
}

const corpus = findCorpus(NODE_MODULES).map((path) => ({ path, text: readFileSync(path, "utf8") }));

// Every installed package's documents, about 5 MB of markdown: minutes on a busy two-core machine.
describe("outline round trip on package READMEs and CHANGELOGs", { timeout: 600_000 }, () => {
  it("finds a real corpus", () => {
    console.info(`outline corpus: ${corpus.length} files, ${corpus.reduce((n, f) => n + f.text.length, 0)} characters`);
    expect(corpus.length).toBeGreaterThan(50);
  });

  it("gives back every file byte for byte when the tree comes back unchanged", () => {
    const failed = corpus.filter(({ text }) => {
      const { mindTree, outlineMeta } = markdownToOutline(text);
      const returned = JSON.parse(JSON.stringify(canonicalTree(mindTree)));
      return outlineToMarkdown(returned, JSON.parse(JSON.stringify(outlineMeta))) !== text;
    });
    expect(failed.map((f) => f.path)).toEqual([]);
  });

  it("changes only the edited node's lines when one node in the middle is edited", () => {
    const failed: string[] = [];
    for (const { path, text } of corpus) {
      const { mindTree, outlineMeta } = markdownToOutline(text);
      const tree = canonicalTree(mindTree);
      const nodes = preorder(tree).slice(1);
      const target = nodes.filter((n) => !n.data.md?.includes("\n") && n.data.kind !== "code")[Math.floor(nodes.length / 2)];
      if (!target) continue;
      const oldMd = markdownOfNode(target.data);
      Object.assign(target, withMarkdown(target, "Edited point"));
      const out = outlineToMarkdown(tree, outlineMeta);
      const { removed, added } = changedLines(text.replace(/\r\n/g, "\n"), out.replace(/\r\n/g, "\n"));
      const ok = removed.length === 1 && added.length === 1 && removed[0].includes(oldMd) && added[0].includes("Edited point");
      if (!ok) failed.push(path);
    }
    expect(failed).toEqual([]);
  });
});
