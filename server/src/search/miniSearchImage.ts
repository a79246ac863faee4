// The search library's index as a few typed arrays and long strings, for the start-up cache.
// The library's own JSON form is parsed into an object per term and field and then copied again
// into maps; for ten thousand notes that took a quarter of a second at every start. The image
// holds the same maps' contents and is turned back into them directly, each list of postings only
// when it is first used: a search touches a few terms, and the first search comes sooner.
//
// This reads and fills the library's private members, so the version in the lock file is the one
// it was written for; every member is checked before use, and an image that does not fit (or a
// library that changed) is refused with an error, after which the caller rebuilds the index.
import MiniSearch, { type Options } from "minisearch";
import { narrowest, packStrings, unpackStrings, type PackedStrings } from "../index/packedColumns";

type Postings = Map<number, Map<number, number>>;

/** The members of a MiniSearch instance that make up its index. */
interface Internals {
  _documentCount: number;
  _nextId: number;
  _dirtCount: number;
  _fieldIds: Record<string, number>;
  _avgFieldLength: number[];
  _documentIds: Map<number, unknown>;
  _idToShortId: Map<unknown, number>;
  _fieldLength: Map<number, number[]>;
  _storedFields: Map<number, unknown>;
  _index: { set(term: string, data: Postings): unknown; size: number } & Iterable<[string, Postings]>;
}

/** Whole numbers, in the narrowest typed array that holds them. */
type Integers = Uint8Array | Uint16Array | Uint32Array | Int32Array | Float64Array;

export interface MiniSearchImage {
  documentCount: number;
  nextId: number;
  dirtCount: number;
  fieldIds: Record<string, number>;
  averageFieldLength: number[];
  /** Short id of each document, and its id (ours are text). */
  shortIds: Integers;
  ids: PackedStrings;
  /** Each document's field lengths, one row of `fieldCount` per document. */
  fieldLengths: Integers;
  fieldCount: number;
  terms: PackedStrings;
  /** Per term: how many fields hold it; then per term and field: the field id and posting count. */
  fieldsPerTerm: Int32Array;
  fieldOfPosting: Int32Array;
  postingCounts: Int32Array;
  /** Per posting: the document's short id and the term's frequency there. */
  documents: Integers;
  frequencies: Integers;
}

function internalsOf<T>(index: MiniSearch<T>): Internals {
  const m = index as unknown as Internals;
  const ok =
    Number.isInteger(m._documentCount) &&
    Number.isInteger(m._nextId) &&
    Number.isInteger(m._dirtCount) &&
    typeof m._fieldIds === "object" &&
    Array.isArray(m._avgFieldLength) &&
    m._documentIds instanceof Map &&
    m._idToShortId instanceof Map &&
    m._fieldLength instanceof Map &&
    m._storedFields instanceof Map &&
    typeof m._index?.set === "function" &&
    typeof (m._index as Partial<Iterable<unknown>>)[Symbol.iterator] === "function";
  if (!ok) throw new Error("the search library's index is not laid out as expected");
  return m;
}

const fail = (what: string): never => {
  throw new Error(`search index image: ${what}`);
};

/** The image of `index`; throws for what it cannot hold (stored fields, ids that are not text). */
export function imageOf<T>(index: MiniSearch<T>): MiniSearchImage {
  const m = internalsOf(index);
  if (m._storedFields.size > 0) fail("stored fields are not kept");
  const fieldCount = Object.keys(m._fieldIds).length;
  const shortIds = new Int32Array(m._documentIds.size);
  const ids: string[] = [];
  const fieldLengths = new Float64Array(m._documentIds.size * fieldCount);
  let d = 0;
  for (const [shortId, id] of m._documentIds) {
    if (typeof id !== "string") fail("document ids must be text");
    const lengths = m._fieldLength.get(shortId) ?? fail("a document without field lengths");
    for (let f = 0; f < fieldCount; f++) fieldLengths[d * fieldCount + f] = lengths[f] ?? fail("a missing field length");
    shortIds[d++] = shortId;
    ids.push(id as string);
  }
  const terms: string[] = [];
  const fieldsPerTerm: number[] = [];
  const fieldOfPosting: number[] = [];
  const postingCounts: number[] = [];
  let postings = 0;
  for (const [term, fields] of m._index) {
    terms.push(term);
    fieldsPerTerm.push(fields.size);
    for (const [fieldId, docs] of fields) {
      fieldOfPosting.push(fieldId);
      postingCounts.push(docs.size);
      postings += docs.size;
    }
  }
  const documents = new Int32Array(postings);
  const frequencies = new Int32Array(postings);
  let p = 0;
  for (const [, fields] of m._index) {
    for (const docs of fields.values()) {
      for (const [doc, frequency] of docs) {
        if (!Number.isInteger(frequency)) fail("a term frequency that is not a whole number");
        documents[p] = doc;
        frequencies[p++] = frequency;
      }
    }
  }
  return {
    documentCount: m._documentCount,
    nextId: m._nextId,
    dirtCount: m._dirtCount,
    fieldIds: { ...m._fieldIds },
    averageFieldLength: [...m._avgFieldLength],
    shortIds: narrowest(shortIds),
    ids: packStrings(ids),
    fieldLengths: narrowest(fieldLengths),
    fieldCount,
    terms: packStrings(terms),
    fieldsPerTerm: Int32Array.from(fieldsPerTerm),
    fieldOfPosting: Int32Array.from(fieldOfPosting),
    postingCounts: Int32Array.from(postingCounts),
    documents: narrowest(documents),
    frequencies: narrowest(frequencies),
  };
}

/**
 * A term's postings in one field (document short id to frequency), filled from the image on first
 * use. Every way of reading or changing a Map goes through `filled()` first, so to the library
 * (which only uses the Map interface) it is an ordinary Map.
 */
class PostingsFromImage extends Map<number, number> {
  private m_from: { documents: Integers; frequencies: Integers; start: number; end: number } | null;

  constructor(documents: Integers, frequencies: Integers, start: number, end: number) {
    super();
    this.m_from = { documents, frequencies, start, end };
  }

  private filled(): this {
    const from = this.m_from;
    if (from) {
      this.m_from = null;
      for (let p = from.start; p < from.end; p++) super.set(from.documents[p], from.frequencies[p]);
    }
    return this;
  }

  override get size(): number {
    return this.filled() && super.size;
  }
  override get(key: number): number | undefined {
    return this.filled() && super.get(key);
  }
  override has(key: number): boolean {
    return this.filled() && super.has(key);
  }
  override set(key: number, value: number): this {
    this.filled();
    return super.set(key, value);
  }
  override delete(key: number): boolean {
    return this.filled() && super.delete(key);
  }
  override clear(): void {
    this.m_from = null;
    super.clear();
  }
  override forEach(fn: (value: number, key: number, map: Map<number, number>) => void, thisArg?: unknown): void {
    this.filled();
    super.forEach(fn, thisArg);
  }
  override entries(): MapIterator<[number, number]> {
    return this.filled() && super.entries();
  }
  override keys(): MapIterator<number> {
    return this.filled() && super.keys();
  }
  override values(): MapIterator<number> {
    return this.filled() && super.values();
  }
  override [Symbol.iterator](): MapIterator<[number, number]> {
    return this.filled() && super[Symbol.iterator]();
  }
}

/** The index an image describes, with `options` (the ones it was made with); throws if it does not fit. */
export function indexFromImage<T>(image: MiniSearchImage, options: Options<T>): MiniSearch<T> {
  const typed = [
    image.shortIds,
    image.fieldLengths,
    image.fieldsPerTerm,
    image.fieldOfPosting,
    image.postingCounts,
    image.documents,
    image.frequencies,
  ];
  if (typed.some((a) => !ArrayBuffer.isView(a))) fail("not an image");
  if (image.documents.length !== image.frequencies.length) fail("postings do not add up");
  // The library's own loader sets up an empty index with the counters; the maps are filled here.
  const index = MiniSearch.loadJS<T>(
    {
      documentCount: image.documentCount,
      nextId: image.nextId,
      documentIds: {},
      fieldIds: image.fieldIds,
      fieldLength: {},
      averageFieldLength: image.averageFieldLength,
      storedFields: {},
      dirtCount: image.dirtCount,
      index: [],
      serializationVersion: 2,
    } as unknown as Parameters<typeof MiniSearch.loadJS>[0],
    options,
  );
  const m = internalsOf(index);
  const { fieldCount } = image;
  const ids = unpackStrings(image.ids);
  if (ids.length !== image.shortIds.length || image.fieldLengths.length !== ids.length * fieldCount) fail("documents do not add up");
  const { shortIds, fieldLengths } = image;
  for (let d = 0; d < ids.length; d++) {
    const shortId = shortIds[d];
    const id = ids[d] ?? fail("a document without id");
    m._documentIds.set(shortId, id);
    m._idToShortId.set(id, shortId);
    // A plain loop: Array.from over a typed array's view was most of the restore's time.
    const lengths = new Array<number>(fieldCount);
    for (let f = 0, at = d * fieldCount; f < fieldCount; f++) lengths[f] = fieldLengths[at + f];
    m._fieldLength.set(shortId, lengths);
  }
  const terms = unpackStrings(image.terms);
  if (terms.length !== image.fieldsPerTerm.length) fail("terms do not add up");
  let f = 0;
  let p = 0;
  for (let t = 0; t < terms.length; t++) {
    const fields: Postings = new Map();
    for (let end = f + image.fieldsPerTerm[t]; f < end; f++) {
      if (f >= image.postingCounts.length) fail("fields do not add up");
      const stop = p + image.postingCounts[f];
      if (stop > image.documents.length) fail("postings do not add up");
      fields.set(image.fieldOfPosting[f], new PostingsFromImage(image.documents, image.frequencies, p, stop));
      p = stop;
    }
    m._index.set(terms[t] ?? fail("a term without text"), fields);
  }
  if (f !== image.postingCounts.length || p !== image.documents.length) fail("postings do not add up");
  return index;
}
