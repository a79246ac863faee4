import { describe, expect, it } from "vitest";
import { foldDiff, lineDiff, splitLines, type DiffLine } from "./lineDiff";
import { MAX_DIFF_ROWS, visibleRows } from "./ProposalDiff";

/** A diff as compact lines: " x" kept, "-x" removed, "+x" added. */
const marks = (lines: DiffLine[]) => lines.map((l) => ({ same: " ", del: "-", add: "+" })[l.kind] + l.text);
const sides = (lines: DiffLine[]) => ({
  before: lines.filter((l) => l.kind !== "add").map((l) => l.text),
  after: lines.filter((l) => l.kind !== "del").map((l) => l.text),
});

/** The fewest removed plus added lines, by the textbook LCS table. */
function fewestEdits(a: string[], b: string[]): number {
  const table = Array.from({ length: a.length + 1 }, () => new Array<number>(b.length + 1).fill(0));
  for (let i = a.length - 1; i >= 0; i--)
    for (let j = b.length - 1; j >= 0; j--)
      table[i][j] = a[i] === b[j] ? table[i + 1][j + 1] + 1 : Math.max(table[i + 1][j], table[i][j + 1]);
  return a.length + b.length - 2 * table[0][0];
}

/** A small seeded generator, so a failing case can be replayed. */
function randomLines(seed: number, count: number): string[] {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648);
  return Array.from({ length: count }, () => "abcde"[next() % 5]);
}

describe("lineDiff", () => {
  it.each([
    { name: "equal texts", before: "a\nb\n", after: "a\nb\n", diff: [" a", " b"] },
    { name: "a changed line", before: "a\nb\nc\n", after: "a\nB\nc\n", diff: [" a", "-b", "+B", " c"] },
    { name: "an added line", before: "a\nc\n", after: "a\nb\nc\n", diff: [" a", "+b", " c"] },
    { name: "a removed line", before: "a\nb\nc\n", after: "a\nc\n", diff: [" a", "-b", " c"] },
    { name: "a new document", before: "", after: "x\ny\n", diff: ["+x", "+y"] },
    { name: "a deleted document", before: "x\ny\n", after: "", diff: ["-x", "-y"] },
    { name: "a last line without a break", before: "a\nb", after: "a\nb\nc", diff: [" a", " b", "+c"] },
  ])("$name", ({ before, after, diff }) => {
    expect(marks(lineDiff(before, after))).toEqual(diff);
  });

  it("numbers each line on its own side", () => {
    expect(lineDiff("a\nb\n", "b\nc\n")).toEqual([
      { kind: "del", text: "a", oldLine: 1 },
      { kind: "same", text: "b", oldLine: 2, newLine: 1 },
      { kind: "add", text: "c", newLine: 2 },
    ]);
  });

  it("rebuilds both texts and edits as few lines as possible, over many random pairs", () => {
    for (let seed = 1; seed <= 300; seed++) {
      const a = randomLines(seed, seed % 17);
      const b = randomLines(seed * 7 + 3, (seed * 5) % 19);
      const diff = lineDiff(a.map((l) => `${l}\n`).join(""), b.map((l) => `${l}\n`).join(""));
      expect(sides(diff), `seed ${seed}`).toEqual({ before: a, after: b });
      expect(diff.filter((l) => l.kind !== "same").length, `seed ${seed}`).toBe(fewestEdits(a, b));
    }
  });

  it("past the edit limit shows the middle as removed, then added, and keeps head and tail", () => {
    const diff = lineDiff("head\n1\n2\n3\ntail\n", "head\nx\ny\nz\ntail\n", 2);
    expect(marks(diff)).toEqual([" head", "-1", "-2", "-3", "+x", "+y", "+z", " tail"]);
  });

  it("splits lines so that a final break starts no empty line", () => {
    expect([splitLines(""), splitLines("\n"), splitLines("a"), splitLines("a\n\n")]).toEqual([[], [""], ["a"], ["a", ""]]);
  });
});

describe("foldDiff", () => {
  const doc = (n: number) => Array.from({ length: n }, (_, i) => `line ${i + 1}\n`).join("");
  /** Rows as text: the line's mark and text, or "…n" for a fold of n lines. */
  const shape = (before: string, after: string, context?: number) =>
    foldDiff(lineDiff(before, after), context).map((row) => ("fold" in row ? `…${row.fold.length}` : marks([row.line])[0]));

  it("keeps three lines of context around a change and folds the runs beyond", () => {
    const before = doc(30);
    const after = before.replace("line 15\n", "line fifteen\n");
    expect(shape(before, after)).toEqual([
      "…11",
      " line 12",
      " line 13",
      " line 14",
      "-line 15",
      "+line fifteen",
      " line 16",
      " line 17",
      " line 18",
      "…12",
    ]);
  });

  it("does not fold a run between two changes that is no longer than both contexts and one line", () => {
    const before = doc(9);
    const after = before.replace("line 1\n", "first\n").replace("line 9\n", "last\n");
    expect(shape(before, after).some((row) => row.startsWith("…"))).toBe(false);
  });

  it("folds an unchanged document into one fold, and holds every line of every fold", () => {
    expect(shape(doc(5), doc(5))).toEqual(["…5"]);
    const rows = foldDiff(lineDiff(doc(40), doc(40).replace("line 20\n", "")));
    expect(rows.flatMap((row) => ("fold" in row ? row.fold : [row.line])).map((l) => l.text)).toEqual(splitLines(doc(40)));
  });
});

describe("visibleRows", () => {
  const rows = (before: string, after: string) => foldDiff(lineDiff(before, after));

  it("cuts a huge rewrite at the row limit and counts the lines left out", () => {
    const doc = (n: number, from: number) => Array.from({ length: n }, (_, i) => `line ${from + i}\n`).join("");
    const { shown, hiddenLines } = visibleRows(rows(doc(MAX_DIFF_ROWS, 1), doc(MAX_DIFF_ROWS, 5000)), new Set());
    expect([shown.length, hiddenLines]).toEqual([MAX_DIFF_ROWS, MAX_DIFF_ROWS]);
  });

  it("spreads an opened fold into its lines and leaves the others folded", () => {
    const before = Array.from({ length: 30 }, (_, i) => `line ${i + 1}\n`).join("");
    const folded = rows(before, before.replace("line 15\n", "line fifteen\n"));
    const first = folded.findIndex((row) => "fold" in row);
    const { shown } = visibleRows(folded, new Set([first]));
    expect(shown.filter((row) => "fold" in row)).toHaveLength(1);
    expect(shown).toHaveLength(folded.length - 1 + 11);
  });
});
