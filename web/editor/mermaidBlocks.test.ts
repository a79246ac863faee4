import { describe, expect, it } from "vitest";
import { replaceMermaidBlock } from "./mermaidBlocks";

const three = "intro\n```mermaid\nA-->B\n```\nmiddle **x**\n```MERMAID  \nC-->D\n```\n```mermaid\nE\n```\ntail";

describe("replaceMermaidBlock", () => {
  it("rewrites only the block at the index and keeps the text around it", () => {
    expect(replaceMermaidBlock(three, 1, "  graph LR\nX-->Y \n")).toBe(
      "intro\n```mermaid\nA-->B\n```\nmiddle **x**\n```mermaid\ngraph LR\nX-->Y\n```\n```mermaid\nE\n```\ntail",
    );
  });

  it("changes nothing for an index past the last block", () => {
    expect(replaceMermaidBlock(three, 3, "Z")).toBe(three);
  });
});
