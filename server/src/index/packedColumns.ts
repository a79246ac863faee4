// Column-wise packing of many small values for the start-up cache. Reading back ten thousand
// notes as a row of objects each means a few hundred thousand small strings and arrays: the
// deserialiser allocates them one by one and the young generation copies them all again when it
// promotes them. Packed, a column of strings is one long string (big enough to be allocated
// straight into the old generation) plus a typed array of lengths, and each value read back is a
// slice of it; numbers and flags are typed arrays, which V8's serialiser copies as raw bytes.
//
// Exports:
//   packStrings(values) / unpackStrings(packed)   a list of strings (or undefined) and back
//   packRows(rows, columns) / unpackRows(packed)    objects with the given members and back

/** A list of strings, each undefined or text, packed. */
export interface PackedStrings {
  /**
   * Per value: its length when it lies in `narrow`, -1 for undefined, and -2 - length when it lies
   * in `wide` (text with characters above U+00FF, kept apart so that the rest stays one byte per
   * character in memory).
   */
  lengths: Int32Array;
  narrow: string;
  wide: string;
}

function isNarrow(text: string): boolean {
  for (let i = 0; i < text.length; i++) if (text.charCodeAt(i) > 0xff) return false;
  return true;
}

export function packStrings(values: ReadonlyArray<string | undefined>): PackedStrings {
  const lengths = new Int32Array(values.length);
  const narrow: string[] = [];
  const wide: string[] = [];
  values.forEach((value, i) => {
    if (value === undefined) lengths[i] = -1;
    else if (isNarrow(value)) {
      narrow.push(value);
      lengths[i] = value.length;
    } else {
      wide.push(value);
      lengths[i] = -2 - value.length;
    }
  });
  return { lengths, narrow: narrow.join(""), wide: wide.join("") };
}

/** Reads packed strings back one after the other; throws when the packing does not add up. */
function stringReader(packed: PackedStrings): () => string | undefined {
  const { lengths, narrow, wide } = packed;
  if (!(lengths instanceof Int32Array) || typeof narrow !== "string" || typeof wide !== "string") throw new Error("not packed strings");
  let next = 0;
  let inNarrow = 0;
  let inWide = 0;
  return () => {
    if (next >= lengths.length) throw new Error("packed strings ran out");
    const length = lengths[next++];
    if (length === -1) return undefined;
    if (length >= 0) {
      if (inNarrow + length > narrow.length) throw new Error("packed strings ran out");
      return narrow.slice(inNarrow, (inNarrow += length));
    }
    const end = inWide - 2 - length;
    if (end > wide.length) throw new Error("packed strings ran out");
    const text = wide.slice(inWide, end);
    inWide = end;
    return text;
  };
}

export function unpackStrings(packed: PackedStrings): Array<string | undefined> {
  const read = stringReader(packed);
  return Array.from({ length: packed.lengths.length }, read);
}

/** One column of values, packed by what it holds; anything else is kept as it is. */
type PackedColumn =
  | { kind: "strings"; values: PackedStrings }
  | { kind: "numbers"; values: Float64Array; present: Uint8Array }
  | { kind: "flags"; values: Int8Array }
  | { kind: "lists"; counts: Int32Array; items: PackedStrings }
  | { kind: "plain"; values: unknown[] };

export interface PackedRows {
  columns: string[];
  count: number;
  packed: PackedColumn[];
}

const all = (values: unknown[], test: (v: unknown) => boolean) => values.every((v) => v === undefined || test(v));

function packColumn(values: unknown[]): PackedColumn {
  if (all(values, (v) => typeof v === "string")) return { kind: "strings", values: packStrings(values as Array<string | undefined>) };
  if (all(values, (v) => typeof v === "number")) {
    const numbers = new Float64Array(values.length);
    const present = new Uint8Array(values.length);
    values.forEach((v, i) => {
      if (v !== undefined) (numbers[i] = v as number), (present[i] = 1);
    });
    return { kind: "numbers", values: numbers, present };
  }
  if (all(values, (v) => typeof v === "boolean")) return { kind: "flags", values: Int8Array.from(values, (v) => (v === undefined ? -1 : v ? 1 : 0)) };
  if (all(values, (v) => Array.isArray(v) && v.every((item) => typeof item === "string"))) {
    const lists = values as Array<string[] | undefined>;
    return { kind: "lists", counts: Int32Array.from(lists, (v) => (v === undefined ? -1 : v.length)), items: packStrings(lists.flatMap((v) => v ?? [])) };
  }
  return { kind: "plain", values };
}

function columnReader(column: PackedColumn, count: number): () => unknown {
  let next = 0;
  switch (column.kind) {
    case "strings":
      if (column.values?.lengths?.length !== count) throw new Error("packed column of another length");
      return stringReader(column.values);
    case "numbers":
      if (column.values.length !== count || column.present.length !== count) throw new Error("packed column of another length");
      return () => (column.present[next] ? column.values[next++] : (next++, undefined));
    case "flags":
      if (column.values.length !== count) throw new Error("packed column of another length");
      return () => {
        const flag = column.values[next++];
        return flag === -1 ? undefined : flag === 1;
      };
    case "lists": {
      if (column.counts.length !== count) throw new Error("packed column of another length");
      const item = stringReader(column.items);
      return () => {
        const n = column.counts[next++];
        if (n === -1) return undefined;
        const list = new Array<string>(n);
        for (let i = 0; i < n; i++) list[i] = item() as string;
        return list;
      };
    }
    case "plain":
      if (!Array.isArray(column.values) || column.values.length !== count) throw new Error("packed column of another length");
      return () => column.values[next++];
    default:
      throw new Error("unknown packed column");
  }
}

/** Packs the members `columns` of each row; members left undefined stay absent when unpacked. */
export function packRows(rows: ReadonlyArray<object>, columns: string[]): PackedRows {
  const packed = columns.map((name) => packColumn(rows.map((row) => (row as Record<string, unknown>)[name])));
  return { columns, count: rows.length, packed };
}

/** The rows packed by packRows, as plain objects; throws on a packing that does not add up. */
export function unpackRows(rows: PackedRows): Array<Record<string, unknown>> {
  const { columns, count, packed } = rows;
  if (!Array.isArray(columns) || !Array.isArray(packed) || packed.length !== columns.length || !Number.isInteger(count)) throw new Error("not packed rows");
  const readers = packed.map((column) => columnReader(column, count));
  const out = new Array<Record<string, unknown>>(count);
  for (let r = 0; r < count; r++) {
    const row: Record<string, unknown> = {};
    for (let c = 0; c < columns.length; c++) {
      const value = readers[c]();
      if (value !== undefined) row[columns[c]] = value;
    }
    out[r] = row;
  }
  return out;
}
