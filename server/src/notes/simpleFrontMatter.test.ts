import fc from "fast-check";
import YAML from "yaml";
import { describe, expect, it } from "vitest";
import { readSimpleFrontMatter } from "./simpleFrontMatter";
import { renderNote, splitFrontMatter } from "./noteDocument";

const text = fc.string({
  unit: fc.constantFrom("a", "b", " ", ":", "#", "-", "'", '"', "1", ".", "e", "中", "\\", "[", "!", "t", "r", "u", "n", "l"),
  maxLength: 12,
});

describe("readSimpleFrontMatter", () => {
  it("reads what the full YAML parser reads, or declines", () => {
    fc.assert(
      fc.property(
        fc.dictionary(fc.constantFrom("id", "title", "conclusion", "cue", "by", "x"), fc.oneof(text, fc.array(text, { maxLength: 3 }))),
        (obj) => {
          for (const yaml of [
            YAML.stringify(obj, { lineWidth: 0 }),
            Object.entries(obj)
              .map(([k, v]) => (Array.isArray(v) ? `${k}:\n${v.map((i) => `  - ${i}`).join("\n")}` : `${k}: ${v}`))
              .join("\n"),
          ]) {
            let expected: unknown;
            try {
              expected = YAML.parse(yaml, { schema: "core", logLevel: "silent" }) ?? {};
            } catch {
              continue; // not YAML at all: the caller falls back and refuses it there
            }
            const got = readSimpleFrontMatter(yaml);
            if (got !== null) expect(got).toEqual(expected);
          }
        },
      ),
      { numRuns: 400 },
    );
  });

  it("takes the notes we write without the full parser", () => {
    const doc = renderNote(
      {
        id: "20251213-a1b2c3",
        type: "decision",
        project: "inbox",
        title: "Use SQLite: why",
        conclusion: "It's simpler — 中文 too",
        status: "active",
        created: "2025-12-13T09:00:00+08:00",
        updated: "2025-12-13T09:00:00+08:00",
        by: "claude",
        reviewed: false,
        tags: ["db", "web"],
      },
      [],
    );
    const fm = splitFrontMatter(doc).fm!;
    expect(readSimpleFrontMatter(fm)).toEqual(YAML.parse(fm, { schema: "core" }));
  });

  it.each([
    ["a number", "commit: 1234567"],
    ["null", "cue: ~"],
    ["a flow list", "tags: [a, b]"],
    ["a nested map", "meta:\n  a: 1"],
    ["a block scalar", "cue: |\n  text"],
    ["an empty key", "cue:"],
  ])("declines %s", (_what, fm) => {
    expect(readSimpleFrontMatter(fm)).toBeNull();
  });
});
