import { describe, expect, it } from "vitest";
import { CHAIN_WINDOW_MS, OwnSaveLog } from "./ownSaves";

describe("own save chains", () => {
  const log = new OwnSaveLog();
  log.record("a.md", "h0", "h1", "mindmap", 1000);
  log.record("a.md", "h1", "h2", "mindmap", 1100);
  log.record("a.md", "h2", "h3", "editor", 1200);

  it.each([
    ["one step of the same pane", "h0", "h1", "mindmap", 1200, true],
    ["two steps of the same pane", "h0", "h2", "mindmap", 1200, true],
    ["a step of the other pane on the way", "h0", "h3", "mindmap", 1300, false],
    ["a step of the other pane", "h2", "h3", "mindmap", 1300, false],
    ["the other pane's own step", "h2", "h3", "editor", 1300, true],
    ["a version nobody here wrote", "h0", "hX", "mindmap", 1200, false],
    ["no change at all", "h1", "h1", "mindmap", 1200, false],
    ["steps that are too old", "h0", "h1", "mindmap", 1000 + CHAIN_WINDOW_MS + 1, false],
  ])("%s", (_name, base, current, source, now, expected) => {
    expect(log.leadsTo("a.md", base as string, current as string, source as "editor" | "mindmap", now as number)).toBe(expected);
  });

  it("keeps documents apart", () => {
    expect(log.leadsTo("b.md", "h0", "h1", "mindmap", 1200)).toBe(false);
  });
});
