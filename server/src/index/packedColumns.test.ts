import fc from "fast-check";
import { deserialize, serialize } from "node:v8";
import { describe, expect, it } from "vitest";
import { packRows, packStrings, unpackRows, unpackStrings } from "./packedColumns";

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

  it("refuse a packing that does not add up instead of making up values", () => {
    const packed = packRows([{ a: "one", b: 1, c: ["x"] }, { a: "two", b: 2, c: [] }], ["a", "b", "c"]);
    const damaged = [
      { ...packed, count: 3 },
      { ...packed, columns: ["a", "b"] },
      { ...packed, packed: [{ ...packed.packed[0], values: { ...(packed.packed[0] as { values: object }).values, narrow: "on" } }, packed.packed[1], packed.packed[2]] },
      { ...packed, packed: [packed.packed[0], { kind: "numbers", values: new Float64Array(1), present: new Uint8Array(1) }, packed.packed[2]] },
      { ...packed, packed: [packed.packed[0], packed.packed[1], { kind: "other" }] },
    ];
    for (const rows of damaged) expect(() => unpackRows(roundTrip(rows) as typeof packed)).toThrow();
  });
});
