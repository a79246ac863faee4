import { describe, expect, it } from "vitest";
import { exportName } from "./exportName";
import { findNoteLinkTrigger, isInsideUnfinishedDiagram, textSaveDelay } from "./textTriggers";

describe("findNoteLinkTrigger", () => {
  it.each([
    ["see [[", 6, { query: "", start: 4 }],
    ["see [[cach", 10, { query: "cach", start: 4 }],
    ["see [[cach]", 11, null],
    ["see [[ca\nch", 11, null],
    ["[[a]] and [[b", 13, { query: "b", start: 10 }],
    ["see [[cach and more", 10, { query: "cach", start: 4 }],
    ["[[" + "x".repeat(38), 40, { query: "x".repeat(38), start: 0 }],
    ["[[" + "x".repeat(39), 41, null],
    ["plain text", 10, null],
  ])("%j at %i", (text, caret, trigger) => {
    expect(findNoteLinkTrigger(text, caret)).toEqual(trigger);
  });
});

describe("text save delay", () => {
  it.each([
    ["plain", 300],
    ["```mermaid\ngraph TD", 900],
    ["```mermaid\ngraph TD\n```", 300],
    ["```mermaid\nA\n```\nthen ```mermaid\nB", 300],
    ["```Mermaid\ngraph TD", 300],
  ])("%j waits %i ms", (text, delay) => {
    expect(textSaveDelay(text, text.length)).toBe(delay);
    expect(isInsideUnfinishedDiagram(text)).toBe(delay === 900);
  });

  it("looks only at the text before the caret", () => {
    const text = "```mermaid\nA\n```";
    expect(textSaveDelay(text, 12)).toBe(900);
  });
});

describe("exportName", () => {
  it.each([
    ["proj/notes/plan.md", "plan"],
    ["projects/a/_index.md", "_index"],
    ["journal/2025/2025-03-07.MD", "2025-03-07"],
    ["folder/", "mindmap"],
    [".md", "mindmap"],
    ["notes/readme.markdown", "readme.markdown"],
  ])("%j → %j", (docPath, name) => {
    expect(exportName(docPath)).toBe(name);
  });
});
