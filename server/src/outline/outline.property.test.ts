import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { markdownToOutline } from "./markdownToOutline";
import { markdownOfNode } from "./nodeText";
import { outlineToMarkdown } from "./outlineToMarkdown";
import { canonicalTree, newNode, withMarkdown } from "./testing/canonicalTree";
import { changedLines } from "./testing/changedLines";
import type { MindNode } from "./types";

const word = fc.constantFrom("alpha", "beta", "gamma", "delta", "要点", "细节", "**bold**", "`code`", "$x$", "[[20251213-a1b2c3]]", "1.5");
const text = fc.array(word, { minLength: 1, maxLength: 4 }).map((w) => w.join(" "));

/** Lines a person may type into a node that markdown would otherwise read as structure. */
const blockLine = fc.constantFrom(
  "---",
  "***",
  "___",
  "- - -",
  "* * *",
  "1. one",
  "1) one",
  "2024. year",
  "- x",
  "+ x",
  "* x",
  "-",
  "+",
  "# x",
  "###",
  "> x",
  ">",
  "```",
  "```js",
  "~~~",
  "=",
  "===",
  "--",
  "<!-- x",
  "\\- x",
  "\\---",
  "1\\. x",
  "\\",
  "| a | b |",
);
const blockText = fc
  .array(
    fc.oneof(
      blockLine,
      text,
      fc.tuple(blockLine, text).map(([b, t]) => `${b} ${t}`),
    ),
    { minLength: 1, maxLength: 3 },
  )
  .map((lines) => lines.join("\n"));

interface Item {
  text: string;
  children: Item[];
}
const item: fc.Memo<Item> = fc.memo((depth) =>
  fc.record({ text, children: depth > 1 ? fc.array(item(depth - 1), { maxLength: 3 }) : fc.constant([]) }),
);

const block = fc.oneof(
  fc.record({ type: fc.constant("heading" as const), level: fc.integer({ min: 1, max: 4 }), text }),
  fc.record({ type: fc.constant("para" as const), lines: fc.array(text, { minLength: 1, maxLength: 2 }) }),
  fc.record({
    type: fc.constant("list" as const),
    marker: fc.constantFrom("-", "*", "+", "1.", "1)"),
    gap: fc.constantFrom(" ", "  "),
    items: fc.array(item(3), { minLength: 1, maxLength: 4 }),
  }),
  fc.record({ type: fc.constant("fence" as const), lang: fc.constantFrom("", "mermaid", "js"), body: text }),
);

/** A document written the way people write them: any markers, indents, blank-line runs, line ends. */
const documentText = fc
  .record({
    frontMatter: fc.boolean(),
    blocks: fc.array(block, { maxLength: 6 }),
    blank: fc.constantFrom("", "\n", "\n\n"),
    eol: fc.constantFrom("\n", "\r\n"),
    finalEol: fc.boolean(),
  })
  .map(({ frontMatter, blocks, blank, eol, finalEol }) => {
    const lines: string[] = [];
    if (frontMatter) lines.push("---", "title: t", "---");
    for (const b of blocks) {
      if (b.type === "heading") lines.push(`${"#".repeat(b.level)} ${b.text}`);
      if (b.type === "para") lines.push(...b.lines);
      if (b.type === "fence") lines.push("```" + b.lang, b.body, "```");
      if (b.type === "list") {
        const write = (items: Item[], indent: string) =>
          items.forEach((it, i) => {
            const marker = /\d/.test(b.marker) ? `${i + 1}${b.marker.slice(-1)}` : b.marker;
            lines.push(`${indent}${marker}${b.gap}${it.text}`);
            write(it.children, indent + " ".repeat(marker.length + b.gap.length));
          });
        write(b.items, "");
      }
      lines.push(
        ...blank
          .split("\n")
          .slice(1)
          .map(() => ""),
        "",
      );
    }
    const joined = lines.join(eol);
    return finalEol ? joined : joined.replace(/(\r?\n)+$/, "");
  });

function preorder(node: MindNode, out: MindNode[] = []): MindNode[] {
  out.push(node);
  node.children.forEach((c) => preorder(c, out));
  return out;
}

describe("outline conversion properties", () => {
  it("gives back any text byte for byte, markdown or not", () => {
    const anyText = fc.string({
      unit: fc.constantFrom(
        "#",
        "-",
        "*",
        "+",
        "1",
        ".",
        ")",
        " ",
        "\t",
        "\n",
        "\r\n",
        "\r",
        "`",
        ">",
        "|",
        "$",
        "[",
        "]",
        "(",
        ")",
        "!",
        "=",
        "<",
        "a",
        "细",
        "\uFEFF",
      ),
      maxLength: 120,
    });
    fc.assert(
      fc.property(anyText, (source) => {
        const { mindTree, outlineMeta } = markdownToOutline(source);
        expect(outlineToMarkdown(canonicalTree(mindTree), outlineMeta)).toBe(source);
      }),
      { numRuns: 400 },
    );
  });

  it("gives back generated documents byte for byte", () => {
    fc.assert(
      fc.property(documentText, (source) => {
        const { mindTree, outlineMeta } = markdownToOutline(source);
        expect(outlineToMarkdown(canonicalTree(mindTree), outlineMeta)).toBe(source);
      }),
      { numRuns: 300 },
    );
  });

  it("changes only the edited node's line when one node gets new text", () => {
    fc.assert(
      fc.property(documentText, fc.nat(), (source, pick) => {
        const { mindTree, outlineMeta } = markdownToOutline(source);
        const tree = canonicalTree(mindTree);
        const candidates = preorder(tree).filter(
          (n) => n.data.kind !== "document" && n.data.kind !== "code" && !markdownOfNode(n.data).includes("\n"),
        );
        fc.pre(candidates.length > 0);
        const target = candidates[pick % candidates.length];
        const before = markdownOfNode(target.data);
        Object.assign(target, withMarkdown(target, "zzedit"));
        const out = outlineToMarkdown(tree, outlineMeta);
        const { removed, added } = changedLines(source, out);
        expect(removed).toHaveLength(1);
        expect(added).toHaveLength(1);
        expect(removed[0]).toContain(before);
        expect(added[0].replace("zzedit", before)).toBe(removed[0]);
      }),
      { numRuns: 300 },
    );
  });

  it("keeps every node's text, in order, when a new node is added anywhere", () => {
    fc.assert(
      fc.property(documentText, fc.nat(), fc.nat(), (source, pickParent, pickPlace) => {
        const { mindTree, outlineMeta } = markdownToOutline(source);
        const tree = canonicalTree(mindTree);
        const before = preorder(tree)
          .slice(1)
          .map((n) => markdownOfNode(n.data));
        const parents = preorder(tree).filter((n) => n.data.kind === "document" || n.data.kind === "heading" || n.data.kind === "item");
        const parent = parents[pickParent % parents.length];
        parent.children.splice(pickPlace % (parent.children.length + 1), 0, newNode("zznew"));
        const again = markdownToOutline(outlineToMarkdown(tree, outlineMeta)).mindTree;
        const after = preorder(again)
          .slice(1)
          .map((n) => markdownOfNode(n.data));
        expect(after).toContain("zznew");
        expect(after.filter((md) => md !== "zznew")).toEqual(before);
      }),
      { numRuns: 300 },
    );
  });

  it("gives a new node whose text is block markdown back as that text, all others unchanged", () => {
    fc.assert(
      fc.property(documentText, blockText, fc.nat(), fc.nat(), (source, typed, pickParent, pickPlace) => {
        const { mindTree, outlineMeta } = markdownToOutline(source);
        const tree = canonicalTree(mindTree);
        const parents = preorder(tree).filter((n) => n.data.kind === "document" || n.data.kind === "heading" || n.data.kind === "item");
        const parent = parents[pickParent % parents.length];
        parent.children.splice(pickPlace % (parent.children.length + 1), 0, newNode(typed));
        const again = markdownToOutline(outlineToMarkdown(tree, outlineMeta)).mindTree;
        expect(
          preorder(again)
            .slice(1)
            .map((n) => markdownOfNode(n.data)),
        ).toEqual(
          preorder(tree)
            .slice(1)
            .map((n) => markdownOfNode(n.data)),
        );
      }),
      { numRuns: 400 },
    );
  });

  it("gives an item or paragraph edited to block markdown back as that text, all others unchanged", () => {
    fc.assert(
      fc.property(documentText, blockText, fc.nat(), (source, typed, pick) => {
        const { mindTree, outlineMeta } = markdownToOutline(source);
        const tree = canonicalTree(mindTree);
        const candidates = preorder(tree).filter((n) => n.data.kind === "item" || n.data.kind === "paragraph");
        fc.pre(candidates.length > 0);
        const target = candidates[pick % candidates.length];
        Object.assign(target, withMarkdown(target, typed));
        const again = markdownToOutline(outlineToMarkdown(tree, outlineMeta)).mindTree;
        expect(
          preorder(again)
            .slice(1)
            .map((n) => markdownOfNode(n.data)),
        ).toEqual(
          preorder(tree)
            .slice(1)
            .map((n) => markdownOfNode(n.data)),
        );
      }),
      { numRuns: 400 },
    );
  });

  it("gives a heading edited to text that ends in hashes back as that text, all others unchanged", () => {
    const headingText = fc.tuple(text, fc.constantFrom("", " #", " ##", " \\#", " \\\\#", "#", " # #")).map(([t, tail]) => t + tail);
    fc.assert(
      fc.property(documentText, headingText, fc.nat(), (source, typed, pick) => {
        const { mindTree, outlineMeta } = markdownToOutline(source);
        const tree = canonicalTree(mindTree);
        const headings = preorder(tree).filter((n) => n.data.kind === "heading");
        fc.pre(headings.length > 0);
        const target = headings[pick % headings.length];
        Object.assign(target, withMarkdown(target, typed));
        const again = markdownToOutline(outlineToMarkdown(tree, outlineMeta)).mindTree;
        expect(preorder(again).map((n) => markdownOfNode(n.data))).toEqual(preorder(tree).map((n) => markdownOfNode(n.data)));
      }),
      { numRuns: 300 },
    );
  });
});
