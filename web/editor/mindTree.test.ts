import { describe, expect, it } from "vitest";
import type { MindNode } from "./mindNode";
import { canonicalJson, collectFolds, normalizeMindTree } from "./mindTree";

const node = (data: MindNode["data"], children: MindNode[] = []): MindNode => ({ data, children });

describe("normalizeMindTree", () => {
  it.each([
    ["absent expand counts as expanded", { text: "a" }, { text: "a", md: "a", rich: false, expand: true }],
    ["expand false stays", { text: "a", expand: false }, { text: "a", md: "a", rich: false, expand: false }],
    ["rich without md uses its text", { text: "**b**", rich: true }, { text: "**b**", md: "**b**", rich: true, expand: true }],
    [
      "plain text that gained markdown becomes rich",
      { text: "a_b", md: "old", rich: false },
      { text: "a_b", md: "a_b", rich: true, expand: true },
    ],
    [
      "rich md is the source, text is kept",
      { text: "flat", md: "x\ny", rich: true, kind: "item" },
      { text: "flat", md: "x\ny", rich: true, kind: "item", expand: true },
    ],
    ["empty data", {}, { text: "", md: "", rich: false, expand: true }],
  ])("%s", (_name, data, expected) => {
    expect(normalizeMindTree(node(data as MindNode["data"])).data).toEqual(expected);
  });

  it("keeps server layout fields in a fixed order and drops canvas fields", () => {
    const tree = node({
      expand: true,
      uid: "u1",
      isActive: true,
      dividersBefore: 1,
      text: "t",
      level: 2,
      marker: "-",
      blankBefore: false,
      unindentedBlock: null,
      leadInBlock: "x",
      kind: "heading",
    });
    expect(Object.keys(normalizeMindTree(tree).data)).toEqual([
      "text",
      "md",
      "rich",
      "kind",
      "level",
      "marker",
      "blankBefore",
      "unindentedBlock",
      "leadInBlock",
      "dividersBefore",
      "expand",
    ]);
  });

  it("normalises children in order and gives a missing child list as empty", () => {
    const loose = { data: { text: "r" }, children: [{ data: { text: "a" } }, { data: { text: "b" }, children: [] }] };
    const tree = normalizeMindTree(loose as unknown as MindNode);
    expect(tree.children.map((c) => c.data.text)).toEqual(["a", "b"]);
    expect(tree.children[0].children).toEqual([]);
  });

  it("compares maps by canonical JSON only", () => {
    const a = node({ text: "r", uid: "1" }, [node({ text: "c", isActive: true })]);
    const b = node({ text: "r", expand: true }, [node({ text: "c", uid: "9" })]);
    expect(canonicalJson(a)).toBe(canonicalJson(b));
    expect(canonicalJson(a)).not.toBe(canonicalJson(node({ text: "r" }, [node({ text: "c", expand: false })])));
  });
});

describe("collectFolds", () => {
  it("gives entries only for nodes with children, keyed by their label path", () => {
    const tree = node({ text: "Root" }, [node({ text: "A", expand: false }, [node({ text: "a1" })]), node({ text: "B" })]);
    expect(collectFolds(tree)).toEqual({ Root: true, "Root\u0000A": false });
  });

  it("labels rich nodes by markdown, plain nodes by text, and lets the later twin decide", () => {
    const tree = node({ text: "R", md: "**R**", rich: true }, [
      node({ text: "dup", expand: true }, [node({ text: "x" })]),
      node({ text: "dup", expand: false }, [node({ text: "y" })]),
      node({ text: "flat", md: "kept?", rich: false }, [node({ text: "z" })]),
    ]);
    expect(collectFolds(tree)).toEqual({ "**R**": true, "**R**\u0000dup": false, "**R**\u0000flat": true });
  });
});
