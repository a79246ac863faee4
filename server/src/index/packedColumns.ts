// Column-wise packing of many small values for the start-up cache. Reading back ten thousand
// notes as a row of objects each means a few hundred thousand small strings and arrays: the
// deserialiser allocates them one by one and the young generation copies them all again when it
// promotes them. Packed, a column of strings is one long string (big enough to be allocated
// straight into the old generation) plus a typed array of lengths, and each value read back is a
// slice of it; numbers and flags are typed arrays, which V8's serialiser copies as raw bytes.
//
// Exports:
//   packStrings(values) / unpackStrings(packed)   a list of strings (or undefined) and back
//   packRows(rows, columns, within) / unpackRows(packed)    objects with the given members and back
//   narrowest(integers)                             the smallest typed array that holds them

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
  | { kind: "plain"; values: unknown[] }
  | {
      kind: "within";
      /** The column whose text, in the same row, holds this column's values. */
      source: number;
      /** For a column of lists: per row, the number of items (-1 for undefined); else null. */
      counts: Int32Array | null;
      /**
       * Per value (per item, for lists): where it starts in the source's text and its length;
       * a length of -1 for undefined, a start of -1 for a value found elsewhere, kept in `rest`.
       */
      starts: Int32Array;
      lengths: Int32Array;
      rest: PackedStrings;
    };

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
      if (v === undefined) return;
      numbers[i] = v as number;
      present[i] = 1;
    });
    return { kind: "numbers", values: numbers, present };
  }
  if (all(values, (v) => typeof v === "boolean"))
    return { kind: "flags", values: Int8Array.from(values, (v) => (v === undefined ? -1 : v ? 1 : 0)) };
  if (all(values, (v) => Array.isArray(v) && v.every((item) => typeof item === "string"))) {
    const lists = values as Array<string[] | undefined>;
    return {
      kind: "lists",
      counts: Int32Array.from(lists, (v) => (v === undefined ? -1 : v.length)),
      items: packStrings(lists.flatMap((v) => v ?? [])),
    };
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

/**
 * Text values that are found inside another string column of the same row (a note's key points
 * inside its body), as where they lie there: the copy of the text is not kept twice.
 */
function packWithin(values: unknown[], sources: unknown[], source: number): PackedColumn | null {
  const lists = all(values, (v) => Array.isArray(v) && v.every((item) => typeof item === "string"));
  if (!lists && !all(values, (v) => typeof v === "string")) return null;
  const counts = lists ? new Int32Array(values.length) : null;
  const starts: number[] = [];
  const lengths: number[] = [];
  const rest: string[] = [];
  const add = (text: string | undefined, within: unknown) => {
    const at = text === undefined || typeof within !== "string" ? -1 : within.indexOf(text);
    starts.push(at);
    lengths.push(text === undefined ? -1 : text.length);
    if (text !== undefined && at === -1) rest.push(text);
  };
  values.forEach((value, row) => {
    if (!counts) return add(value as string | undefined, sources[row]);
    const list = value as string[] | undefined;
    counts[row] = list === undefined ? -1 : list.length;
    for (const item of list ?? []) add(item, sources[row]);
  });
  return { kind: "within", source, counts, starts: Int32Array.from(starts), lengths: Int32Array.from(lengths), rest: packStrings(rest) };
}

type RowReader = (row: unknown[]) => unknown;

function withinReader(column: Extract<PackedColumn, { kind: "within" }>, count: number, columns: number): RowReader {
  const { source, counts, starts, lengths } = column;
  if (!Number.isInteger(source) || source < 0 || source >= columns) throw new Error("packed column without its source");
  if ((counts ? counts.length : starts.length) !== count || starts.length !== lengths.length)
    throw new Error("packed column of another length");
  const rest = stringReader(column.rest);
  let entry = 0;
  /** The next row, for a column of lists. */
  let next = 0;
  const one = (within: unknown): string | undefined => {
    if (entry >= starts.length) throw new Error("packed column ran out");
    const start = starts[entry];
    const length = lengths[entry++];
    if (length === -1) return undefined;
    if (start === -1) return rest();
    if (typeof within !== "string" || start + length > within.length) throw new Error("packed text outside its source");
    return within.slice(start, start + length);
  };
  return (row) => {
    if (!counts) return one(row[source]);
    const n = counts[next++];
    if (n === -1) return undefined;
    const list = new Array<string>(n);
    for (let i = 0; i < n; i++) list[i] = one(row[source]) ?? "";
    return list;
  };
}

/**
 * Packs the members `columns` of each row; members left undefined stay absent when unpacked.
 * `within` names text columns whose values mostly lie inside another text column of the row
 * (`{ bullets: "body" }`); they are kept as places in it.
 */
export function packRows(rows: ReadonlyArray<object>, columns: string[], within: Record<string, string> = {}): PackedRows {
  const valuesOf = (name: string) => rows.map((row) => (row as Record<string, unknown>)[name]);
  const packed = columns.map((name) => {
    const source = Object.hasOwn(within, name) ? columns.indexOf(within[name]) : -1;
    const values = valuesOf(name);
    return (source >= 0 && source !== columns.indexOf(name) && packWithin(values, valuesOf(columns[source]), source)) || packColumn(values);
  });
  return { columns, count: rows.length, packed };
}

/** The rows packed by packRows, as plain objects; throws on a packing that does not add up. */
export function unpackRows(rows: PackedRows): Array<Record<string, unknown>> {
  const { columns, count, packed } = rows;
  if (!Array.isArray(columns) || !Array.isArray(packed) || packed.length !== columns.length || !Number.isInteger(count))
    throw new Error("not packed rows");
  const readers: RowReader[] = packed.map((column) => {
    if (column.kind === "within") return withinReader(column, count, columns.length);
    const read = columnReader(column, count);
    return () => read();
  });
  // Columns kept as places in another are read once that one has been.
  const order = packed.map((_, c) => c).sort((a, b) => Number(packed[a].kind === "within") - Number(packed[b].kind === "within"));
  if (order.some((c) => packed[c].kind === "within" && packed[(packed[c] as { source: number }).source].kind === "within"))
    throw new Error("packed column inside another such column");
  const out = new Array<Record<string, unknown>>(count);
  const values = new Array<unknown>(columns.length);
  for (let r = 0; r < count; r++) {
    for (const c of order) values[c] = readers[c](values);
    const row: Record<string, unknown> = {};
    for (let c = 0; c < columns.length; c++) if (values[c] !== undefined) row[columns[c]] = values[c];
    out[r] = row;
  }
  return out;
}

/** The smallest unsigned typed array holding `values` when all are whole and not negative; else them. */
export function narrowest(values: Int32Array | Float64Array): Uint8Array | Uint16Array | Uint32Array | Int32Array | Float64Array {
  let max = 0;
  for (const v of values) {
    if (!Number.isInteger(v) || v < 0 || v > 0xffffffff) return values;
    if (v > max) max = v;
  }
  return max <= 0xff ? Uint8Array.from(values) : max <= 0xffff ? Uint16Array.from(values) : Uint32Array.from(values);
}
