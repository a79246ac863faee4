import { describe, expect, it } from "vitest";
import { flattenMarkdown, isRichMarkdown, makeNodeData } from "./markdownText";

describe("isRichMarkdown", () => {
  it.each([
    ["Plan v2.1 - next steps", false],
    ["Release 3.5 notes", false],
    ["issue #42 closed", false],
    ["3.5 kg", false],
    ["", false],
    ["a > b", true],
    ["snake_case", true],
    ["two\nlines", true],
    ["# heading", true],
    ["12. item", true],
    ["12.item", false],
    ["**bold**", true],
    ["cost $5", true],
    ["see [[20251213-a1b2c3]]", true],
    ["a | b", true],
    ["~strike~", true],
    ["back\\slash", true],
  ])("%j is rich: %s", (markdown, rich) => {
    expect(isRichMarkdown(markdown)).toBe(rich);
  });
});

describe("flattenMarkdown", () => {
  it.each([
    ["```mermaid\ngraph TD\nA-->B\n```", "[Mermaid Diagram]"],
    ["before ```MerMaid\nA\n``` after", "before [Mermaid Diagram] after"],
    ["![chart](assets/a.png)", "chart"],
    ["see [docs](https://x.y/z) now", "see docs now"],
    ["**bold** and `code` and _em_ and ~~gone~~", "bold and code and em and gone"],
    ["line one  \n   line two\nthree", "line one line two three"],
    ["  # Title $x$ [[20251213-a1b2c3]] a|b  ", "# Title $x$ [[20251213-a1b2c3]] a|b"],
  ])("%j → %j", (markdown, flat) => {
    expect(flattenMarkdown(markdown)).toBe(flat);
  });
});

describe("makeNodeData", () => {
  it.each([
    ["plain words", { text: "plain words", md: "plain words", rich: false, kind: "item" }],
    ["**Bold** `code`", { text: "Bold code", md: "**Bold** `code`", rich: true, kind: "item" }],
    ["![](assets/x.png)", { text: "Node", md: "![](assets/x.png)", rich: true, kind: "item" }],
  ])("%j", (markdown, data) => {
    expect(makeNodeData(markdown)).toEqual(data);
    expect(Object.keys(makeNodeData(markdown))).toEqual(["text", "md", "rich", "kind"]);
  });
});
