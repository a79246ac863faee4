import { describe, expect, it } from "vitest";
import { CHAIN_WINDOW_MS, OwnSaveLog, saveOrigin, type SaveOrigin } from "./ownSaves";

const mapOfA: SaveOrigin = { viewId: "window-a-0001", source: "mindmap" };
const textOfA: SaveOrigin = { viewId: "window-a-0001", source: "editor" };
const mapOfB: SaveOrigin = { viewId: "window-b-0002", source: "mindmap" };

describe("own save chains", () => {
  const log = new OwnSaveLog();
  log.record("a.md", "h0", "h1", mapOfA, 1000);
  log.record("a.md", "h1", "h2", mapOfA, 1100);
  log.record("a.md", "h2", "h3", textOfA, 1200);
  log.record("a.md", "h3", "h4", mapOfB, 1300);

  it.each([
    ["one step of the same pane", "h0", "h1", mapOfA, 1200, true],
    ["two steps of the same pane", "h0", "h2", mapOfA, 1200, true],
    ["a step of the other pane on the way", "h0", "h3", mapOfA, 1300, false],
    ["a step of the other pane", "h2", "h3", mapOfA, 1300, false],
    ["the other pane's own step", "h2", "h3", textOfA, 1300, true],
    ["the same pane of another view", "h3", "h4", mapOfA, 1300, false],
    ["another view's step on the way", "h0", "h4", mapOfA, 1300, false],
    ["a version nobody here wrote", "h0", "hX", mapOfA, 1200, false],
    ["no change at all", "h1", "h1", mapOfA, 1200, false],
    ["steps that are too old", "h0", "h1", mapOfA, 1000 + CHAIN_WINDOW_MS + 1, false],
  ])("%s", (_name, base, current, origin, now, expected) => {
    expect(log.leadsTo("a.md", base as string, current as string, origin as SaveOrigin, now as number)).toBe(expected);
  });

  it("keeps documents apart", () => {
    expect(log.leadsTo("b.md", "h0", "h1", mapOfA, 1200)).toBe(false);
  });
});

describe("save origin", () => {
  it.each([
    ["a pane and a view", "editor", "3f2a9c0e4b7d41a8", { viewId: "3f2a9c0e4b7d41a8", source: "editor" }],
    ["no view", "mindmap", undefined, null],
    ["a view id that is not one", "editor", "a b", null],
    ["an unknown pane", "canvas", "3f2a9c0e4b7d41a8", null],
  ])("from %s", (_name, source, viewId, expected) => {
    expect(saveOrigin(source, viewId)).toEqual(expected);
  });
});
