import { describe, expect, it } from "vitest";
import { markdownToOutline } from "./markdownToOutline";
import { outlineToMarkdown } from "./outlineToMarkdown";
import { clearSegmentCache } from "./segmentOutline";
import { markdownOfNode } from "./nodeText";
import { canonicalTree, newNode, withMarkdown } from "./testing/canonicalTree";
import { editOutline, nodeAt } from "./testing/editOutline";

const roundTrip = (source: string) => editOutline(source, () => {});

describe("unchanged tree gives the same bytes", () => {
  it.each([
    ["empty", ""],
    ["only a line end", "\n"],
    ["front matter only", "---\ntitle: x\n---\n"],
    ["front matter without final line end", "---\ntitle: x\n---"],
    ["byte-order mark", "\uFEFF# T\n\n- a\n"],
    ["note", "---\nid: 20251213-a1b2c3\ntitle: T\n---\n# T\n\nConclusion.\n\n- one\n- two\n"],
    ["setext headings", "Title\n=====\n\nSub\n---\ntext\n"],
    ["closed ATX headings", "## H ##\n### I ###   \n"],
    ["markers of every kind", "* a\n+ b\n- c\n\n1) x\n2) y\n\n7. z\n"],
    ["nested lists with odd indents", "- a\n   - b\n      - c\n - d\n"],
    ["list inside a list on one line", "- - a\n  - b\n"],
    ["empty items", "-\n- \n-  x\n1.\n"],
    ["lazy continuation", "- a\ncontinued\n- b\n"],
    ["mermaid and code fences", "```mermaid\ngraph TD\n  A-->B\n```\n\n~~~js\nx()\n~~~\n\n    indented\n"],
    ["math", "$$\na^2\n$$\n\ninline $x$ here\n"],
    ["table", "| a | b |\n|---|---|\n| 1 | 2 |\n"],
    ["quotes", "> q\n> - in quote\n>\n> more\n"],
    ["HTML blocks", "<div>\n*x*\n</div>\n\n<!-- note -->\n"],
    ["blank-line runs and trailing spaces", "\n\n\na  \nb   \n\n\n\n- c  \n\n\n"],
    ["CRLF", "# T\r\n\r\n- a\r\n  - b\r\n\r\npara\r\n"],
    ["mixed line ends", "a\r\nb\nc\r\n"],
    ["no final line end", "# T\n\n- a\n- b"],
    ["tabs", "-\ta\n\t-\tb\n"],
    ["thematic breaks", "***\n# T\n\n---\n\npara\n\n___\n"],
    ["link definitions", '[x]\n\n[x]: http://example.com "t"\n'],
    ["several top headings", "# A\n\n# B\n"],
    ["heading levels skipped", "# A\n#### D\n## B\n"],
    ["item with several blocks", "- a\n\n  second\n\n  ```\n  code\n  ```\n- b\n"],
  ])("%s", (_name, source) => {
    expect(roundTrip(source)).toBe(source);
  });
});

describe("an edit changes only the edited node's lines", () => {
  it.each([
    ["list item", "# T\n\n- a\n- b\n- c\n", [1], "B!", "# T\n\n- a\n- B!\n- c\n"],
    ["nested item keeps its indent", "- a\n    - b\n- c\n", [0, 0], "bee", "- a\n    - bee\n- c\n"],
    ["ordered item keeps its number", "1) a\n2) b\n", [1], "two", "1) a\n2) two\n"],
    ["ATX heading keeps its closing hashes", "# T\n\n## Old ##\n\nx\n", [0], "New", "# T\n\n## New ##\n\nx\n"],
    ["setext heading keeps its underline", "Old\n---\n\nx\n", [0], "New", "New\n---\n\nx\n"],
    ["paragraph", "# T\n\nfirst\n\nsecond\n", [1], "2nd", "# T\n\nfirst\n\n2nd\n"],
    ["multi-line item continues at the content column", "- a\n- b\n", [1], "b\nmore", "- a\n- b\n  more\n"],
    [
      "mermaid block",
      "# T\n\n```mermaid\ngraph TD\n```\n\nafter\n",
      [0],
      "```mermaid\ngraph LR\n```",
      "# T\n\n```mermaid\ngraph LR\n```\n\nafter\n",
    ],
    ["item after a blank-line run", "- a\n\n\n- b\n", [1], "c", "- a\n\n\n- c\n"],
    ["CRLF line ends stay", "- a\r\n- b\r\n", [1], "x\ny", "- a\r\n- x\r\n  y\r\n"],
    ["no final line end stays", "- a\n- b", [1], "c", "- a\n- c"],
    ["empty heading gets its space", "# T\n\n##\n", [0], "H", "# T\n\n## H\n"],
    ["empty setext heading becomes an empty ATX heading", "T\n---\n\n- x\n", [0], "", "##\n\n- x\n"],
    ["Chinese text", "# 计划\n\n- 要点\n", [0], "新的要点", "# 计划\n\n- 新的要点\n"],
  ])("%s", (_name, source, path, md, expected) => {
    const out = editOutline(source, (root) => {
      const parent = nodeAt(root, (path as number[]).slice(0, -1));
      const i = (path as number[])[(path as number[]).length - 1];
      parent.children[i] = withMarkdown(parent.children[i], md as string);
    });
    expect(out).toBe(expected);
  });

  it("edits the root heading in place, front matter untouched", () => {
    const out = editOutline("---\na: 1\n---\n# Old\n\n- x\n", (root) => Object.assign(root, withMarkdown(root, "New")));
    expect(out).toBe("---\na: 1\n---\n# New\n\n- x\n");
  });

  it("ignores an edit of a root that has no text of its own", () => {
    const source = "- a\n- b\n";
    expect(editOutline(source, (root) => Object.assign(root, withMarkdown(root, "Renamed")))).toBe(source);
  });
});

describe("new nodes take the style of their siblings", () => {
  it.each([
    ["star list", "* a\n* b\n", [], "c", "* a\n* b\n* c\n"],
    ["ordered list counts on", "1) a\n2) b\n", [], "c", "1) a\n2) b\n3) c\n"],
    ["wide marker gap", "-   a\n", [], "b", "-   a\n-   b\n"],
    ["first child of a nested item", "- a\n  - b\n", [0, 0], "c", "- a\n  - b\n    - c\n"],
    ["list before a paragraph keeps its blank line after the new item", "# T\n\n- a\n\npara\n", [], "b", "# T\n\n- a\n\npara\n\n- b\n"],
    ["first item under a heading with prose", "# T\n\nprose\n", [], "p", "# T\n\nprose\n\n- p\n"],
    ["into an empty document", "", [], "x", "- x\n"],
    ["CRLF document", "- a\r\n", [], "b", "- a\r\n- b\r\n"],
    ["no final line end", "- a", [], "b", "- a\n- b"],
  ])("%s", (_name, source, path, md, expected) => {
    const out = editOutline(source, (root) => nodeAt(root, path as number[]).children.push(newNode(md as string)));
    expect(out).toBe(expected);
  });

  it("places a new last item of a list before the blank line that ends it", () => {
    const out = editOutline("- a\n- b\n\nafter\n", (root) => root.children.splice(2, 0, newNode("c")));
    expect(out).toBe("- a\n- b\n- c\n\nafter\n");
  });

  it("renders a keyboard child '细节' under a second-level node as a nested item", () => {
    const source = "# 计划\n\n- 要点\n- 其他\n";
    const out = editOutline(source, (root) => root.children[0].children.push(newNode("细节", undefined)));
    expect(out).toBe("# 计划\n\n- 要点\n  - 细节\n- 其他\n");
    const again = markdownToOutline(out).mindTree;
    expect(again.children[0].children[0].data).toMatchObject({ text: "细节", md: "细节", rich: false, kind: "item" });
  });

  it("inserts between two items without touching them", () => {
    const out = editOutline("- a\n- b\n", (root) => root.children.splice(1, 0, newNode("mid")));
    expect(out).toBe("- a\n- mid\n- b\n");
  });
});

describe("node text that markdown would read as block syntax", () => {
  const bodyOf = (out: string, path: number[]) => nodeAt(markdownToOutline(out).mindTree, path).data;

  it.each([
    ["a rule of hyphens", "---", "- \\---"],
    ["a rule of stars", "***", "- \\***"],
    ["a rule of underscores", "___", "- \\___"],
    ["a spaced rule", "- - -", "- \\- - -"],
    ["an ordered-list marker", "1. one", "- 1\\. one"],
    ["an ordered-list marker with a parenthesis", "1) one", "- 1\\) one"],
    ["a year that reads as a number", "2024. A good year", "- 2024\\. A good year"],
    ["a bullet", "- x", "- \\- x"],
    ["a plus bullet", "+ x", "- \\+ x"],
    ["a star bullet", "* x", "- \\* x"],
    ["a lone dash", "-", "- \\-"],
    ["a heading", "# x", "- \\# x"],
    ["a quote", "> x", "- \\> x"],
    ["a backtick fence", "```", "- \\```"],
    ["a tilde fence with a language", "~~~js", "- \\~~~js"],
    ["an unclosed HTML comment", "<!-- later", "- \\<!-- later"],
    ["a setext underline on a second line", "Title\n===", "- Title\n  \\==="],
    ["a bullet on a second line", "a\n- b", "- a\n  \\- b"],
    ["text that looks escaped already", "\\---", "- \\\\---"],
    ["an escaped-looking number", "1\\. one", "- 1\\\\. one"],
  ])("a new node with %s is written escaped and read back as the same text", (_name, text, line) => {
    const out = editOutline("# T\n\n- a\n", (root) => root.children.push(newNode(text)));
    expect(out).toBe(`# T\n\n- a\n${line}\n`);
    expect(markdownOfNode(bodyOf(out, [1]))).toBe(text);
    expect(markdownToOutline(out).mindTree.children).toHaveLength(2);
  });

  it.each([
    ["hashtags, dates and words", ["#tag", "1.5 times", "--flag", "->", "2024-01-01", "+1", "*bold*"]],
    ["a whole diagram", ["```mermaid\ngraph TD\n  A-->B\n```"]],
    ["an HTML comment closed on its line", ["<!-- note -->"]],
  ])("leaves %s as written", (_name, texts) => {
    for (const text of texts) {
      const out = editOutline("- a\n", (root) => root.children.push(newNode(text)));
      expect(out.split("\n").slice(1).join("\n")).toBe(`- ${text.replace(/\n/g, "\n  ")}\n`);
      expect(markdownOfNode(bodyOf(out, [1]))).toBe(text);
    }
  });

  it.each([
    ["an item edited to a rule", "# T\n\n- a\n- b\n", [1], "---", "# T\n\n- a\n- \\---\n"],
    ["an item edited to a numbered point", "- a\n- b\n", [0], "1. one", "- 1\\. one\n- b\n"],
    ["a paragraph edited to a bullet", "# T\n\nprose\n", [0], "- x", "# T\n\n\\- x\n"],
    ["a paragraph edited to a heading", "# T\n\nprose\n\nmore\n", [0], "## x", "# T\n\n\\## x\n\nmore\n"],
  ])("%s keeps that text", (_name, source, path, text, expected) => {
    const out = editOutline(source, (root) => {
      const parent = nodeAt(root, path.slice(0, -1));
      const i = path[path.length - 1];
      parent.children[i] = withMarkdown(parent.children[i], text);
    });
    expect(out).toBe(expected);
    expect(markdownOfNode(bodyOf(out, path))).toBe(text);
  });

  it.each([
    ["a heading edited to end in a hash", "# T\n\n## Old\n", [0], "Issue #", "# T\n\n## Issue \\#\n"],
    ["a closed heading edited to a lone hash", "# T\n\n## Old ##\n", [0], "#", "# T\n\n## \\# ##\n"],
    ["a heading that ends in an escaped-looking hash", "# T\n\n## Old\n", [0], "a \\#", "# T\n\n## a \\\\#\n"],
    ["a heading with a hashtag", "# T\n\n## Old\n", [0], "C# and #tag", "# T\n\n## C# and #tag\n"],
  ])("%s keeps that text", (_name, source, path, text, expected) => {
    const out = editOutline(source, (root) => {
      root.children[path[0]] = withMarkdown(root.children[path[0]], text);
    });
    expect(out).toBe(expected);
    expect(markdownOfNode(bodyOf(out, path))).toBe(text);
  });

  it("writes a new heading that ends in a hash escaped", () => {
    const out = editOutline("# T\n\n## A\n", (root) => root.children.push(newNode("Step #", "heading")));
    expect(out).toBe("# T\n\n## A\n\n## Step \\#\n");
    expect(markdownOfNode(bodyOf(out, [1]))).toBe("Step #");
  });

  it("reads an escape an author wrote as the text it shows, and keeps the bytes when unchanged", () => {
    const source = "# T\n\n\\- not a list\n\n- 1\\. not a number\n";
    expect(markdownToOutline(source).mindTree.children.map((c) => markdownOfNode(c.data))).toEqual(["- not a list", "1. not a number"]);
    expect(roundTrip(source)).toBe(source);
  });
});

describe("deleted and moved nodes", () => {
  it.each([
    ["middle item", "- a\n- b\n- c\n", (r: ReturnType<typeof canonicalTree>) => r.children.splice(1, 1), "- a\n- c\n"],
    [
      "last item keeps the paragraph apart",
      "- a\n- b\n\npara\n",
      (r: ReturnType<typeof canonicalTree>) => r.children.splice(1, 1),
      "- a\n\npara\n",
    ],
    [
      "a section with its content",
      "# T\n\n## A\n\nx\n\n## B\n\ny\n",
      (r: ReturnType<typeof canonicalTree>) => r.children.splice(0, 1),
      "# T\n\n## B\n\ny\n",
    ],
    ["paragraphs swapped stay apart", "p1\n\np2\n", (r: ReturnType<typeof canonicalTree>) => r.children.reverse(), "p2\n\np1\n\n"],
    [
      "item moved under its sibling",
      "- a\n- b\n",
      (r: ReturnType<typeof canonicalTree>) => r.children[0].children.push(r.children.splice(1, 1)[0]),
      "- a\n  - b\n",
    ],
  ])("%s", (_name, source, change, expected) => {
    expect(editOutline(source, change)).toBe(expected);
  });

  it("keeps every node's text through a reversal of a whole list", () => {
    const out = editOutline("- a\n- b\n- c\n", (r) => r.children.reverse());
    expect(markdownToOutline(out).mindTree.children.map((c) => c.data.md)).toEqual(["c", "b", "a"]);
  });
});

describe("tree shape", () => {
  it("nests headings by depth and items by list, with the layout fields", () => {
    const { mindTree } = markdownToOutline("# T\n\nConclusion.\n\n## Points\n1. one\n   - sub\n");
    expect(mindTree.data).toMatchObject({ text: "T", kind: "heading", level: 1 });
    const [conclusion, points] = mindTree.children;
    expect(conclusion.data).toMatchObject({ text: "Conclusion.", kind: "paragraph" });
    expect(points.data).toMatchObject({ text: "Points", kind: "heading", level: 2, marker: "##" });
    expect(points.children[0].data).toMatchObject({ text: "one", kind: "item", level: 1, marker: "1." });
    expect(points.children[0].children[0].data).toMatchObject({ text: "sub", kind: "item", level: 2, marker: "-" });
  });

  it("uses the given title for a document without a single top heading", () => {
    expect(markdownToOutline("- a\n", { title: "2025-12-13" }).mindTree.data).toMatchObject({ text: "2025-12-13", kind: "document" });
  });

  it("marks rich nodes the way the UI does", () => {
    const { mindTree } = markdownToOutline("- **bold** `code`\n- plain 1.5 #x\n- ```mermaid\n  graph TD\n  ```\n");
    expect(mindTree.children.map((c) => [c.data.text, c.data.rich])).toEqual([
      ["bold code", true],
      ["plain 1.5 #x", false],
      ["[Mermaid Diagram]", true],
    ]);
  });

  it("applies saved folds to the expand flags", () => {
    const folds = { "T\u0000a": false };
    const { mindTree } = markdownToOutline("# T\n\n- a\n  - b\n", { folds });
    expect(mindTree.children[0].data.expand).toBe(false);
    expect(mindTree.data.expand).toBe(true);
  });

  it("writes nothing new when only fold flags changed", () => {
    const source = "# T\n\n- a\n  - b\n";
    const { mindTree, outlineMeta } = markdownToOutline(source);
    const tree = canonicalTree(mindTree);
    tree.children[0].data.expand = false;
    expect(outlineToMarkdown(tree, outlineMeta)).toBe(source);
  });
});

describe("the outline record", () => {
  const source = "---\na: 1\n---\n# T\n\n- a\n  - b\n\npara\n";
  const edited = "---\na: 1\n---\n# T\n\n- A\n  - b\n\npara\n";
  const change = (tree: ReturnType<typeof canonicalTree>) => {
    tree.children[0] = withMarkdown(tree.children[0], "A");
    return tree;
  };

  it.each([
    ["its spans", (spans: number[]) => spans],
    ["no spans", () => undefined],
    ["spans cut short", (spans: number[]) => spans.slice(0, 5)],
    ["spans past the end of the text", (spans: number[]) => spans.map((v, i) => (i === 5 ? 10_000 : v))],
    ["spans out of order", (spans: number[]) => [...spans.slice(8, 16), ...spans.slice(0, 8), ...spans.slice(16)]],
    ["spans that are not numbers", (spans: number[]) => spans.map(String)],
  ])("finds the original bytes from %s, without the text's parse at hand", (_name, damage) => {
    const { mindTree, outlineMeta } = markdownToOutline(source);
    const meta = { ...outlineMeta, spans: damage(outlineMeta.spans!) as number[] | undefined };
    clearSegmentCache();
    expect(outlineToMarkdown(change(canonicalTree(mindTree)), meta)).toBe(edited);
  });
});
