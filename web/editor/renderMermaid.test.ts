// Mermaid needs a layout engine jsdom lacks; here it is replaced so the cache and start-up
// rules can be checked. Real rendering is covered in the browser tests.
import { beforeEach, describe, expect, it, vi } from "vitest";

const mermaid = vi.hoisted(() => ({
  initialize: vi.fn(),
  render: vi.fn(async (id: string, code: string) => {
    if (code.includes("bad")) throw new Error("Parse error on line 1");
    return { svg: `<svg data-id="${id}">${code}</svg>` };
  }),
}));
vi.mock("mermaid", () => ({ default: mermaid }));

import { diagramCache, renderMermaid } from "./renderMermaid";

beforeEach(() => diagramCache.clear());

describe("renderMermaid", () => {
  it("yields nothing for blank source without starting the library", async () => {
    expect(await renderMermaid("  \n ")).toBe("");
    expect(mermaid.initialize).not.toHaveBeenCalled();
  });

  it("initialises once, strictly, and renders each distinct source once", async () => {
    const first = await renderMermaid("  graph TD\nA-->B \n");
    const again = await renderMermaid("graph TD\nA-->B");
    const other = await renderMermaid("graph LR\nC");
    expect(again).toBe(first);
    expect(other).not.toBe(first);
    expect(mermaid.initialize).toHaveBeenCalledTimes(1);
    expect(mermaid.initialize).toHaveBeenCalledWith({ startOnLoad: false, securityLevel: "strict", theme: "default" });
    expect(mermaid.render).toHaveBeenCalledTimes(2);
    const ids = mermaid.render.mock.calls.map(([id]) => id);
    expect(ids[0]).toMatch(/^sv-mmd-\d{13}-1$/);
    expect(ids[1]).toMatch(/^sv-mmd-\d{13}-2$/);
    expect(diagramCache.get("graph TD\nA-->B")).toBe(first);
  });

  it("shares one render between simultaneous requests", async () => {
    const calls = mermaid.render.mock.calls.length;
    const [a, b] = await Promise.all([renderMermaid('pie\n"x": 1'), renderMermaid('pie\n"x": 1 ')]);
    expect(a).toBe(b);
    expect(mermaid.render.mock.calls.length).toBe(calls + 1);
  });

  it("passes a rejection on and caches nothing, so the next try renders again", async () => {
    await expect(renderMermaid("bad diagram")).rejects.toThrow("Parse error");
    expect(diagramCache.has("bad diagram")).toBe(false);
    const calls = mermaid.render.mock.calls.length;
    await expect(renderMermaid("bad diagram")).rejects.toThrow();
    expect(mermaid.render.mock.calls.length).toBe(calls + 1);
  });
});
