import { describe, expect, it } from "vitest";
import { flattenMarkdown, isRichMarkdown, markdownOfNode, nodeTextFields } from "./nodeText";

describe("the node-text rules", () => {
  it.each([
    ["plain words", "plain words", false, "plain words"],
    ["a LF break", "a\nb", true, "a b"],
    ["a CRLF break", "a\r\nb", true, "a b"],
    // A lone CR ends a line in CommonMark too: the label is one line, never a hidden break.
    ["a lone CR", "a\rb", true, "a b"],
    ["spaces around a break", "a  \n  b", true, "a b"],
    ["emphasis", "**bold** and _it_", true, "bold and it"],
    ["a link", "see [docs](https://example.com)", true, "see docs"],
    ["an image", "![chart](assets/c.png)", true, "chart"],
    ["a diagram", "```mermaid\ngraph TD\n```", true, "[Mermaid Diagram]"],
    ["a heading mark", "# title", true, "# title"],
    ["a numbered start", "1. first", true, "1. first"],
    ["a number alone", "1.5 ms", false, "1.5 ms"],
    ["only marks", "**", true, "Node"],
  ])("%s: %j", (_name, md, rich, text) => {
    expect(isRichMarkdown(md)).toBe(rich);
    if (rich) expect(flattenMarkdown(md) || "Node").toBe(text);
    expect(nodeTextFields(md)).toEqual({ text, md, rich });
  });

  it.each([
    [{ text: "t", md: "**t**", rich: true }, "**t**"],
    [{ text: "t", md: "**t**", rich: false }, "t"],
    [{ text: "t", rich: true }, "t"],
    [{ md: "x" }, ""],
  ])("a node %j stands for %j", (data, md) => {
    expect(markdownOfNode(data)).toBe(md);
  });
});
