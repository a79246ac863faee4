// The best few notes for a query of words found in most notes, without scoring every note in
// every field. Fields are scored most telling first; once the page is full, what the remaining
// fields could still add is bounded from how many notes hold each term, and only the notes that
// bound lets reach the page are scored in full. The result equals a full search's first page;
// when the bound cannot prove that, the caller does the full search.
import type MiniSearch from "minisearch";
import type { SearchResult } from "minisearch";
import type { FieldTermCounts } from "./fieldTermCounts";

/** The index's scoring constants, set on the index so the bound below stays true. */
export const BM25 = { k: 1.2, b: 0.7, d: 0.5 };
// A term's per-field score is idf × (d + a term-frequency factor that stays below k + 1).
const MAX_TF_PART = BM25.d + BM25.k + 1;
/** Below this many postings a plain search is already cheap. */
export const TIERED_MIN_POSTINGS = 4000;

export interface TieredQuery {
  /** Query terms as the index tokenizes them, repeats kept (each adds its score again). */
  terms: string[];
  /** The terms each query term may match (itself and its prefix extensions). */
  expansions: string[][];
  /** Fields with their boosts. */
  boosts: Record<string, number>;
  /** 0 leaves the note out; otherwise scales its score. */
  weight?: (id: string) => number;
  limit: number;
}

export interface TopHit {
  id: string;
  score: number;
  /** Matched term → fields, as a search result's `match`. */
  match: Record<string, string[]>;
}

const idf = (notes: number, holding: number): number => Math.log(1 + (notes - holding + 0.5) / (holding + 0.5));

function fieldBound(counts: FieldTermCounts, notes: number, field: string, boost: number, expansions: string[][]): number {
  let sum = 0;
  for (const terms of expansions) {
    for (const term of terms) {
      const holding = counts.count(field, term);
      // Derived terms weigh at most 1 and a note's weight at most 1.
      if (holding > 0) sum += idf(notes, holding);
    }
  }
  return boost * MAX_TF_PART * sum;
}

const rawScore = (result: SearchResult): number => result.score / (result.queryTerms.length || 1);

/** The first page of hits, best first, or null when a full search is needed to be sure. */
export function tieredTopHits(index: MiniSearch, counts: FieldTermCounts, text: string, query: TieredQuery): TopHit[] | null {
  const notes = index.documentCount;
  const quality = new Set(query.terms).size;
  const fields = Object.keys(query.boosts)
    .map((field) => ({ field, bound: fieldBound(counts, notes, field, query.boosts[field], query.expansions) }))
    .sort((a, b) => b.bound - a.bound);
  // Try the most telling field alone, then the two most telling.
  for (let split = 1; split <= 2 && split < fields.length; split++) {
    const first = fields.slice(0, split).map((f) => f.field);
    const rest = fields.slice(split);
    const restBound = rest.reduce((sum, f) => sum + f.bound, 0);
    // No head hit can score above what its fields could give: when that is no more than the rest
    // could add, the check after the search below cannot pass, so the search is not run.
    const headBound = fields.slice(0, split).reduce((sum, f) => sum + f.bound, 0);
    if (headBound <= restBound) continue;
    const head = index.search(text, { fields: first, boostDocument: query.weight && ((id) => query.weight!(String(id))) });
    if (head.length < query.limit) continue;
    const threshold = head[query.limit - 1].score;
    // A note the first fields missed scores at most this much in all.
    if (restBound * quality >= threshold) continue;
    const candidates = new Map<string, SearchResult>();
    for (const result of head) {
      if ((rawScore(result) + restBound) * quality >= threshold) candidates.set(String(result.id), result);
    }
    const tail = index.search(text, {
      fields: rest.map((f) => f.field),
      boostDocument: (id) => (candidates.has(String(id)) ? (query.weight?.(String(id)) ?? 1) : 0),
    });
    const tailById = new Map(tail.map((result) => [String(result.id), result]));
    const scored: Array<{ id: string; score: number; result: SearchResult; more: SearchResult | undefined }> = [];
    for (const [id, result] of candidates) {
      const more = tailById.get(id);
      let matched = result.queryTerms.length;
      if (more) matched = new Set([...result.queryTerms, ...more.queryTerms]).size;
      scored.push({ id, score: (rawScore(result) + (more ? rawScore(more) : 0)) * matched, result, more });
    }
    // Which fields matched is put together only for the hits that are kept.
    return scored
      .sort((a, b) => b.score - a.score)
      .slice(0, query.limit)
      .map(({ id, score, result, more }) => {
        const match: Record<string, string[]> = { ...result.match };
        for (const [term, inFields] of Object.entries(more?.match ?? {})) match[term] = [...(match[term] ?? []), ...inFields];
        return { id, score, match };
      });
  }
  return null;
}
