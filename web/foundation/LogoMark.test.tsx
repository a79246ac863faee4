import { readFileSync } from "node:fs";
import { join } from "node:path";
import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { LogoGlyph } from "./LogoGlyph";
import { LogoMark } from "./LogoMark";
import { ICON_BODY, ICON_LEFT_PAGE, ICON_RIGHT_BOTTOM, ICON_RIGHT_TOP } from "./logoPaths";

describe("LogoMark", () => {
  it("keeps each drawing's gradients its own when two share a page", () => {
    const { container } = render(
      <>
        <LogoMark />
        <LogoMark size={50} />
      </>,
    );
    const [first, second] = Array.from(container.querySelectorAll("svg"));
    const ids = (svg: SVGSVGElement) => Array.from(svg.querySelectorAll("[id]")).map((e) => e.id);
    expect(ids(first)).toHaveLength(6);
    expect(ids(first).some((id) => ids(second).includes(id))).toBe(false);
    for (const svg of [first, second]) {
      for (const id of ids(svg)) expect(id).not.toContain(":");
      const painted = Array.from(svg.querySelectorAll("path")).map((p) => p.getAttribute("stroke") ?? p.getAttribute("fill"));
      const suffixes = ["_bg", "_glow", "_left", "_rtop", "_rbot", "_rim"];
      expect(painted).toEqual(suffixes.map((s) => `url(#${ids(svg).find((id) => id.endsWith(s))})`));
    }
    expect(first.getAttribute("width")).toBe("52");
    expect(second.getAttribute("width")).toBe("50");
    expect(first.getAttribute("viewBox")).toBe("88 88 848 848");
    expect(first.getAttribute("aria-hidden")).toBe("true");
  });

  it("draws the same outlines as the icon files", () => {
    const favicon = readFileSync(join(import.meta.dirname, "../public/favicon.svg"), "utf8");
    for (const outline of [ICON_BODY, ICON_LEFT_PAGE, ICON_RIGHT_TOP, ICON_RIGHT_BOTTOM]) {
      expect(favicon).toContain(`d="${outline}"`);
    }
  });
});

describe("LogoGlyph", () => {
  it("is a hidden 26 px drawing whose wings carry their classes and colours", () => {
    const { container } = render(<LogoGlyph className="x" />);
    const svg = container.querySelector("svg")!;
    expect(svg.getAttribute("width")).toBe("26");
    expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.getAttribute("class")).toBe("x");
    expect(svg.querySelector(".sv-logo-wing-top")?.getAttribute("fill")).toBe("#38BDF8");
    expect(svg.querySelector(".sv-logo-wing-bot")?.getAttribute("fill")).toBe("#2563EB");
  });
});
