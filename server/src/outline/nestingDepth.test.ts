import { describe, expect, it } from "vitest";
import { nestingTooDeep } from "./nestingDepth";

describe("nesting too deep for a map", () => {
  it.each([
    ["an ordinary note", "# T\n\n- a\n  - b\n    - c\n", false],
    ["a long line of prose", "word ".repeat(500), false],
    ["a long table row", `| ${"a | ".repeat(300)}\n`, false],
    ["lists nested on one line past the limit", `${"- ".repeat(101)}x\n`, true],
    ["quotes nested past the limit", `${"> ".repeat(101)}x\n`, true],
    ["indentation past the limit", `${" ".repeat(401)}- x\n`, true],
    ["lists nested up to the limit", `${"- ".repeat(100)}x\n`, false],
  ])("%s", (_name, text, expected) => {
    expect(nestingTooDeep(text)).toBe(expected);
  });
});
