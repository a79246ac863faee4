import { describe, expect, it } from "vitest";
import { buildEvolution, chainOf, type ChainNote } from "./evolutionChains";

const note = (id: string, created: string, supersedes?: string): ChainNote => ({
  id,
  created,
  supersedes,
  title: `T ${id}`,
  conclusion: `C ${id}`,
  project: "p",
});
const ids = (steps: { id: string }[]) => steps.map((s) => s.id);

describe("evolution chains from supersedes", () => {
  it("orders a chain oldest to newest and marks only the head current", () => {
    const g = buildEvolution([
      note("c", "2026-03-03", "b"),
      note("a", "2026-03-01"),
      note("b", "2026-03-02", "a"),
      note("solo", "2026-03-04"),
    ]);
    const chain = chainOf(g, "b")!;
    expect(chain.headId).toBe("c");
    expect(ids(chain.steps)).toEqual(["a", "b", "c"]);
    expect(chain.steps.map((s) => s.isCurrentHead)).toEqual([false, false, true]);
    expect(chainOf(g, "solo")!.steps).toHaveLength(1);
    expect(g.cycles).toEqual([]);
  });

  it("shows each branch of a fork as its own chain, newest head first", () => {
    const g = buildEvolution([note("a", "2026-03-01"), note("b", "2026-03-02", "a"), note("c", "2026-03-05", "a")]);
    expect(g.chains.map((c) => ids(c.steps))).toEqual([
      ["a", "c"],
      ["a", "b"],
    ]);
    expect(chainOf(g, "a")!.headId).toBe("c");
    expect(chainOf(g, "b")!.headId).toBe("b");
  });

  it.each([
    ["a note superseding itself", [note("a", "2026-03-01", "a")], [["a"]], []],
    ["a two-note cycle", [note("a", "2026-03-01", "b"), note("b", "2026-03-02", "a")], [["a", "b"]], [{ from: "a", to: "b" }]],
    [
      "a cycle with a tail leading into it",
      [note("a", "2026-03-01", "c"), note("b", "2026-03-02", "a"), note("c", "2026-03-03", "b"), note("d", "2026-03-04", "c")],
      [["a", "b", "c", "d"]],
      [{ from: "a", to: "c" }],
    ],
    ["a link to a note that is not there", [note("a", "2026-03-01", "20990101-000000")], [["a"]], []],
  ])("breaks %s without hanging and reports it", (_name, notes, chains, ignored) => {
    const g = buildEvolution(notes);
    expect(g.chains.map((c) => ids(c.steps))).toEqual(chains);
    expect(g.cycles.map((c) => c.ignoredLink)).toEqual(ignored);
  });
});
