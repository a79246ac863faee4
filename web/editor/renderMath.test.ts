import katex from "katex";
import { beforeAll, describe, expect, it } from "vitest";
import { escapeHtml } from "./escapeHtml";
import { loadKatex } from "./katexLoader";
import { renderMath } from "./renderMath";

const tex = (formula: string, displayMode: boolean) => katex.renderToString(formula, { displayMode, throwOnError: false, trust: false });

beforeAll(async () => {
  await loadKatex();
});

describe("renderMath", () => {
  it.each([
    ["two dollar amounts make one formula", "costs $5 and $10", "costs " + tex("5 and ", false) + "10"],
    ["escaped dollars render nothing", "costs \\$5 and \\$10", "costs \\$5 and \\$10"],
    ["a dollar followed by a space opens nothing", "$ 5 and $", "$ 5 and $"],
    ["display math", "a $$x^2$$ b", "a " + tex("x^2", true) + " b"],
    ["inline at the start keeps nothing before it", "$a$ b", tex("a", false) + " b"],
    ["the character before the opening dollar stays", "x$a$", "x" + tex("a", false)],
    ["a faulty formula shows KaTeX's own error rendering", "$\\frac{$", tex("\\frac{", false)],
  ])("%s", (_name, line, html) => {
    expect(renderMath(line)).toBe(html);
  });

  it("hands KaTeX the formula as written, unescaped once", () => {
    const formula = 'a<b & c>"d"';
    expect(renderMath(escapeHtml(`$${formula}$`))).toBe(tex(formula, false));
  });

  it("never trusts the input", () => {
    const html = renderMath(escapeHtml("$\\href{javascript:alert(1)}{x}$"));
    // The source survives only as annotation text; no link element is made.
    expect(html).not.toMatch(/<a\s|href=/);
    expect(html).toContain("mathcolor");
  });
});
