import { describe, expect, it } from "vitest";
import { escapeHtml, unescapeHtml } from "./escapeHtml";

describe("escapeHtml", () => {
  it.each([
    ["a & b", "a &amp; b"],
    ["<img onerror=x>", "&lt;img onerror=x&gt;"],
    ['say "hi"', "say &quot;hi&quot;"],
    ["it's", "it's"],
    ["&lt;", "&amp;lt;"],
  ])("%j → %j and back", (text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
    expect(unescapeHtml(escapeHtml(text))).toBe(text);
  });
});
