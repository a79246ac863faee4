// Full-text index over the vault's notes: words, prefixes and small typos, Chinese and
// English alike, with title and conclusion weighted above the body. Notes are added,
// replaced and removed one at a time as the vault changes; nothing is rebuilt.
import MiniSearch, { type Options, type SearchResult } from "minisearch";
import { packStrings, unpackStrings, type PackedStrings } from "../index/packedColumns";
import { FieldTermCounts, type PackedTermCounts } from "./fieldTermCounts";
import { imageOf, indexFromImage, type MiniSearchImage } from "./miniSearchImage";
import { compileFilter, sortNewestFirst, type NoteFilter } from "./noteFilters";
import { parseQuery } from "./parseQuery";
import { BM25, TIERED_MIN_POSTINGS, tieredTopHits, type TopHit } from "./tieredTopHits";
import { placeAfterReplacements, SupersedeLinks } from "./supersedeLinks";
import { isCjkTerm, tokenize } from "./tokenize";
import type { SearchableNote, MatchSource, SearchFilters, SearchHit } from "./types";

interface IndexedFields {
  id: string;
  title: string;
  conclusion: string;
  cue: string;
  tags: string;
  project: string;
  body: string;
}

// Highest first: the badge names the most telling field a hit matched in.
const FIELD_BOOST: Record<Exclude<MatchSource, "filter" | "recent">, number> = {
  title: 3,
  conclusion: 2,
  cue: 1.5,
  tags: 1.5,
  project: 1,
  body: 1,
};
const FIELDS = Object.keys(FIELD_BOOST) as (keyof typeof FIELD_BOOST)[];
const SUPERSEDED_WEIGHT = 0.6;
export const DEFAULT_HIT_LIMIT = 50;

/** The body without its `# title` heading and conclusion line, which have fields of their own. */
function bodyBeyondHead(note: SearchableNote): string {
  const body = note.body ?? "";
  const title = `# ${(note.title ?? "").trim()}`;
  const conclusion = (note.conclusion ?? "").trim();
  if (!body.includes(title) && !(conclusion && body.includes(conclusion))) return body;
  let headDone = false;
  return body
    .split("\n")
    .filter((line) => {
      const text = line.trim();
      if (headDone || text === "") return true;
      if (text === title || text === conclusion) return false;
      headDone = true;
      return true;
    })
    .join("\n");
}

function fieldsOf(note: SearchableNote): IndexedFields {
  return {
    id: note.id,
    title: note.title ?? "",
    conclusion: note.conclusion ?? "",
    cue: note.cue ?? "",
    tags: (note.tags ?? []).join(" "),
    project: note.project ?? "",
    body: bodyBeyondHead(note),
  };
}

function matchSourceOf(result: Pick<SearchResult, "match">): MatchSource {
  const matched = new Set(Object.values(result.match).flat());
  return FIELDS.find((field) => matched.has(field)) ?? "body";
}

const roundScore = (score: number): number => Math.round(score * 100) / 100;

/**
 * Raise when what goes into the index changes (fields, tokenising) or how it is kept, so older
 * snapshots are rebuilt.
 */
const SNAPSHOT_FORMAT = 3;

/** The whole index as plain data, for the start-up cache. */
export interface SearchSnapshot {
  format: number;
  index: MiniSearchImage;
  vocabulary: PackedStrings;
  counts: PackedTermCounts;
  /** The ids of the indexed notes; the caller keeps the notes themselves. */
  ids: string[];
}

function toHit(note: SearchableNote, matchSource: MatchSource, score: number, replacement?: SearchableNote): SearchHit {
  const hit: SearchHit = {
    id: note.id,
    type: note.type,
    project: note.project,
    created: note.created,
    matchSource,
    score,
    title: note.title,
    conclusion: note.conclusion,
    by: note.by || "human",
    status: note.status || "active",
  };
  if (replacement) hit.supersededBy = { id: replacement.id, title: replacement.title };
  return hit;
}

export class NoteSearchIndex {
  private readonly m_notes = new Map<string, SearchableNote>();
  private readonly m_superseded = new Set<string>();
  private readonly m_links = new SupersedeLinks();
  /** Every term ever indexed; a known word is taken as meant, not as a typo. */
  private readonly m_vocabulary = new Set<string>();
  private m_counts = new FieldTermCounts();
  private m_index = new MiniSearch<IndexedFields>(this.options());

  private options(): Options<IndexedFields> {
    return {
      fields: FIELDS,
      idField: "id",
      tokenize: (text, field) => {
        const terms = tokenize(text);
        for (const term of terms) this.m_vocabulary.add(term);
        if (field) this.m_counts.add(field, terms);
        return terms;
      },
      processTerm: (term) => term,
      searchOptions: {
        tokenize,
        boost: FIELD_BOOST,
        prefix: (term) => this.extends(term),
        fuzzy: (term) => this.typoTolerance(term),
        combineWith: "OR",
        bm25: BM25,
      },
    };
  }

  snapshot(): SearchSnapshot {
    return {
      format: SNAPSHOT_FORMAT,
      index: imageOf(this.m_index),
      vocabulary: packStrings([...this.m_vocabulary]),
      counts: this.m_counts.toPacked(),
      ids: [...this.m_notes.keys()],
    };
  }

  /**
   * The index a snapshot describes, holding `noteOf(id)` for each of its notes, or null when the
   * snapshot does not fit (another format, a note missing); throws when it is damaged.
   */
  static restore(snapshot: SearchSnapshot, noteOf: (id: string) => SearchableNote | undefined): NoteSearchIndex | null {
    if (snapshot?.format !== SNAPSHOT_FORMAT || !Array.isArray(snapshot.ids)) return null;
    const out = new NoteSearchIndex();
    for (const id of snapshot.ids) {
      const note = noteOf(id);
      if (!note || note.id !== id) return null;
      out.m_notes.set(id, note);
      out.m_links.add(note);
      if (note.status === "superseded") out.m_superseded.add(id);
    }
    out.m_index = indexFromImage(snapshot.index, out.options());
    if (out.m_index.documentCount !== out.m_notes.size) return null;
    for (const term of unpackStrings(snapshot.vocabulary)) if (term !== undefined) out.m_vocabulary.add(term);
    out.m_counts = FieldTermCounts.fromPacked(snapshot.counts);
    return out;
  }

  get size(): number {
    return this.m_notes.size;
  }

  has(id: string): boolean {
    return this.m_notes.has(id);
  }

  get(id: string): SearchableNote | undefined {
    return this.m_notes.get(id);
  }

  notes(): IterableIterator<SearchableNote> {
    return this.m_notes.values();
  }

  /** Adds a note, or replaces the one with the same id. */
  upsert(note: SearchableNote): void {
    const old = this.m_notes.get(note.id);
    if (old) {
      this.uncount(old);
      this.m_links.remove(old);
      this.m_index.replace(fieldsOf(note));
    } else this.m_index.add(fieldsOf(note));
    this.m_notes.set(note.id, note);
    this.m_links.add(note);
    if (note.status === "superseded") this.m_superseded.add(note.id);
    else this.m_superseded.delete(note.id);
  }

  remove(id: string): void {
    const old = this.m_notes.get(id);
    if (!old) return;
    this.uncount(old);
    this.m_links.remove(old);
    this.m_index.discard(id);
    this.m_notes.delete(id);
    this.m_superseded.delete(id);
  }

  /**
   * Answers a plain-words question. Time phrases and type words in `query` become filters,
   * combined with the explicit ones; `now` fixes what "today" means.
   */
  search(query: string, filters: SearchFilters = {}, now = new Date(), limit = DEFAULT_HIT_LIMIT): SearchHit[] {
    const explicitType = (filters.type ?? "").trim();
    const parsed = parseQuery(query, now, explicitType);
    const base: NoteFilter = {
      project: filters.project,
      agent: filters.agent,
      commit: filters.commit,
      range: parsed.range,
      types: explicitType ? [explicitType] : parsed.types,
    };
    let hits = this.match(parsed.text, base, limit);
    // "paper jam" with no paper notes: the type word was meant as a word after all.
    if (hits.length === 0 && parsed.typeWords.length > 0) {
      hits = this.match(`${parsed.text} ${parsed.typeWords.join(" ")}`, { ...base, types: [] }, limit);
    }
    // "what did I write yesterday": the remaining words are chatter; the day is the question.
    if (hits.length === 0 && parsed.range) {
      hits = this.list(base, compileFilter(base), limit);
    }
    return hits;
  }

  private match(text: string, filter: NoteFilter, limit: number): SearchHit[] {
    const accepts = compileFilter(filter);
    const terms = tokenize(text);
    if (terms.length === 0) return this.list(filter, accepts, limit);
    const weight = this.noteWeights(filter, accepts);
    const top = this.tiered(text, terms, weight, limit) ?? this.fullSearch(text, weight, limit);
    const hits: SearchHit[] = [];
    for (const result of top) {
      const note = this.m_notes.get(result.id);
      if (note) hits.push(toHit(note, matchSourceOf(result), roundScore(result.score), this.replacementOf(note.id)));
    }
    // A superseded note never outranks the note that replaced it.
    return placeAfterReplacements(hits);
  }

  private replacementOf(id: string): SearchableNote | undefined {
    return this.m_links.replacementOf(id, (newer) => this.m_notes.get(newer));
  }

  private isSuperseded(id: string): boolean {
    return this.m_superseded.has(id) || this.replacementOf(id) !== undefined;
  }

  /**
   * Filters and the superseded weight as one per-note factor, 0 for notes the filters leave
   * out, so those are skipped before scoring; undefined when every note counts fully.
   */
  private noteWeights(filter: NoteFilter, accepts: (note: SearchableNote) => boolean): ((id: string) => number) | undefined {
    const filtered = Boolean(
      filter.project?.trim() || filter.agent?.trim() || filter.commit?.trim() || filter.range || filter.types?.length,
    );
    if (!filtered && this.m_superseded.size === 0 && this.m_links.size === 0) return undefined;
    const known = new Map<string, number>();
    return (id) => {
      let w = known.get(id);
      if (w === undefined) {
        const note = this.m_notes.get(id);
        w = !note || !accepts(note) ? 0 : this.isSuperseded(id) ? SUPERSEDED_WEIGHT : 1;
        known.set(id, w);
      }
      return w;
    };
  }

  private fullSearch(text: string, weight: ((id: string) => number) | undefined, limit: number): TopHit[] {
    const results = this.m_index.search(text, { boostDocument: weight && ((id) => weight(String(id))) });
    return results.slice(0, limit).map((r) => ({ id: String(r.id), score: r.score, match: r.match }));
  }

  /** Words found in most notes: score field by field instead (same first page, less work). */
  private tiered(text: string, terms: string[], weight: ((id: string) => number) | undefined, limit: number): TopHit[] | null {
    if (terms.some((term) => this.typoTolerance(term) !== false)) return null;
    const expansions = terms.map((term) => (this.extends(term) ? this.m_counts.withPrefix(term) : [term]));
    let postings = 0;
    for (const derived of expansions) for (const term of derived) postings += this.m_counts.total(term);
    if (postings < TIERED_MIN_POSTINGS) return null;
    return tieredTopHits(this.m_index, this.m_counts, text, { terms, expansions, boosts: FIELD_BOOST, weight, limit });
  }

  // Prefixes help words being typed; CJK terms are short, so they always may extend.
  private extends(term: string): boolean {
    return isCjkTerm(term) || term.length >= 3;
  }

  // Typo tolerance only for words the vault does not know: it is the costly part of a query.
  private typoTolerance(term: string): number | false {
    return !isCjkTerm(term) && term.length >= 5 && !this.m_vocabulary.has(term) ? 0.2 : false;
  }

  private uncount(note: SearchableNote): void {
    const fields = fieldsOf(note);
    for (const field of FIELDS) this.m_counts.remove(field, tokenize(fields[field]));
  }

  /** No words to match: the notes the filters select, newest first. */
  private list(filter: NoteFilter, accepts: (note: SearchableNote) => boolean, limit: number): SearchHit[] {
    const filtered = Boolean(
      filter.project?.trim() || filter.agent?.trim() || filter.commit?.trim() || filter.range || filter.types?.length,
    );
    const selected = sortNewestFirst([...this.m_notes.values()].filter(accepts)).slice(0, limit);
    return selected.map((note) => toHit(note, filtered ? "filter" : "recent", 0, this.replacementOf(note.id)));
  }
}
