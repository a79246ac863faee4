import fc from "fast-check";
import { deserialize, serialize } from "node:v8";
import { describe, expect, it } from "vitest";
import { narrowest, packRows, packStrings, unpackRows, unpackStrings } from "./packedColumns";

// Through V8's serialiser as the start-up cache goes, so typed arrays come back as it gives them.
const roundTrip = <T>(value: T): T => deserialize(serialize(value)) as T;

const text = fc.oneof(fc.string(), fc.string({ unit: "grapheme" }), fc.constantFrom("", "缓存 cache", "é", "😀", "\u00ff\u0100"));

describe("packed strings and rows", () => {
  it("give back every string, undefined included, narrow and wide mixed", () => {
    fc.assert(
      fc.property(fc.array(fc.option(text, { nil: undefined })), (values) => {
        expect(unpackStrings(roundTrip(packStrings(values)))).toEqual(values);
      }),
    );
  });

  it("give back rows member for member, absent members staying absent", () => {
    const row = fc.record(
      {
        id: text,
        title: fc.option(text, { nil: undefined }),
        size: fc.double(),
        updatedMs: fc.option(fc.constantFrom(Number.NaN, 0, -0, 1.5e12, 1765000000000.25), { nil: undefined }),
        archived: fc.boolean(),
        reviewed: fc.option(fc.boolean(), { nil: undefined }),
        tags: fc.array(text),
        mergedFrom: fc.option(fc.array(text), { nil: undefined }),
        extra: fc.option(fc.oneof(fc.integer(), text, fc.constant(null)), { nil: undefined }),
      },
      { requiredKeys: ["id", "size", "archived", "tags"] },
    );
    fc.assert(
      fc.property(fc.array(row, { maxLength: 30 }), (rows) => {
        const columns = ["id", "title", "size", "updatedMs", "archived", "reviewed", "tags", "mergedFrom", "extra"];
        const back = unpackRows(roundTrip(packRows(rows, columns)));
        expect(back).toEqual(rows.map((r) => Object.fromEntries(Object.entries(r).filter(([, v]) => v !== undefined))));
        back.forEach((r, i) => expect(Object.is(r.size, rows[i].size)).toBe(true));
      }),
    );
  });

  it("give back text kept as places in another column, found there or not", () => {
    const slices = (body: string, cuts: Array<[number, number]>) =>
      cuts.map(([a, b]) => body.slice(Math.min(a, b) % (body.length + 1), Math.max(a, b) % (body.length + 1)));
    const row = fc
      .tuple(
        fc.option(text, { nil: undefined }),
        fc.array(fc.tuple(fc.nat(), fc.nat()), { maxLength: 5 }),
        fc.array(text, { maxLength: 2 }),
        fc.option(text, { nil: undefined }),
        fc.boolean(),
      )
      .map(([body, cuts, others, title, titleInBody]) => ({
        id: "n",
        title: titleInBody && body !== undefined ? (slices(body, cuts.slice(0, 1))[0] ?? title) : title,
        bullets: body === undefined && cuts.length === 0 ? undefined : [...slices(body ?? "", cuts), ...others],
        body,
      }));
    fc.assert(
      fc.property(fc.array(row, { maxLength: 20 }), (rows) => {
        const packed = roundTrip(packRows(rows, ["id", "title", "bullets", "body"], { title: "body", bullets: "body" }));
        expect(unpackRows(packed)).toEqual(rows.map((r) => Object.fromEntries(Object.entries(r).filter(([, v]) => v !== undefined))));
      }),
    );
    // What the body holds is not kept a second time.
    const point = (n: number) => `point ${n} `.repeat(12).trim();
    const body = `# A title\n\nThe conclusion.\n\n- ${point(1)}\n- ${point(2)}\n`;
    const notes = Array.from({ length: 50 }, () => ({ title: "A title", bullets: [point(1), point(2)], body }));
    const kept = serialize(packRows(notes, ["title", "bullets", "body"], { title: "body", bullets: "body" })).length;
    expect(kept).toBeLessThan(serialize(packRows(notes, ["title", "bullets", "body"])).length * 0.7);
  });

  it("narrow whole numbers to the smallest typed array, and keep others as they are", () => {
    const cases: Array<[number[], string]> = [
      [[0, 255], "Uint8Array"],
      [[0, 256], "Uint16Array"],
      [[65536], "Uint32Array"],
      [[-1, 3], "Float64Array"],
      [[1.5], "Float64Array"],
      [[], "Uint8Array"],
    ];
    for (const [values, kind] of cases) {
      const narrowed = narrowest(Float64Array.from(values));
      expect(narrowed.constructor.name).toBe(kind);
      expect(Array.from(narrowed)).toEqual(values);
    }
  });

  it("refuse a packing that does not add up instead of making up values", () => {
    const packed = packRows(
      [
        { a: "one", b: 1, c: ["x"] },
        { a: "two", b: 2, c: [] },
      ],
      ["a", "b", "c"],
    );
    const damaged = [
      { ...packed, count: 3 },
      { ...packed, columns: ["a", "b"] },
      {
        ...packed,
        packed: [
          { ...packed.packed[0], values: { ...(packed.packed[0] as { values: object }).values, narrow: "on" } },
          packed.packed[1],
          packed.packed[2],
        ],
      },
      {
        ...packed,
        packed: [packed.packed[0], { kind: "numbers", values: new Float64Array(1), present: new Uint8Array(1) }, packed.packed[2]],
      },
      { ...packed, packed: [packed.packed[0], packed.packed[1], { kind: "other" }] },
    ];
    const within = packRows([{ body: "one two", bullets: ["two"] }], ["body", "bullets"], { bullets: "body" });
    damaged.push({ ...within, packed: [{ kind: "strings", values: packStrings(["one"]) }, within.packed[1]] } as unknown as typeof packed);
    for (const rows of damaged) expect(() => unpackRows(roundTrip(rows) as typeof packed)).toThrow();
  });
});
