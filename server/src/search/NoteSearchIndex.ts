// Full-text index over the vault's notes: words, prefixes and small typos, Chinese and
// English alike, with title and conclusion weighted above the body. Notes are added,
// replaced and removed one at a time as the vault changes; nothing is rebuilt.
import MiniSearch, { type SearchResult } from "minisearch";
import { compileFilter, sortNewestFirst, type NoteFilter } from "./noteFilters";
import { parseQuery } from "./parseQuery";
import { isHanTerm, tokenize } from "./tokenize";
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

function matchSourceOf(result: SearchResult): MatchSource {
  const matched = new Set(Object.values(result.match).flat());
  return FIELDS.find((field) => matched.has(field)) ?? "body";
}

const roundScore = (score: number): number => Math.round(score * 100) / 100;

function toHit(note: SearchableNote, matchSource: MatchSource, score: number): SearchHit {
  return {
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
}

export class NoteSearchIndex {
  private readonly m_notes = new Map<string, SearchableNote>();
  private readonly m_superseded = new Set<string>();
  /** Every term ever indexed; a known word is taken as meant, not as a typo. */
  private readonly m_vocabulary = new Set<string>();
  private readonly m_index = new MiniSearch<IndexedFields>({
    fields: FIELDS,
    idField: "id",
    tokenize: (text) => {
      const terms = tokenize(text);
      for (const term of terms) this.m_vocabulary.add(term);
      return terms;
    },
    processTerm: (term) => term,
    searchOptions: {
      tokenize,
      boost: FIELD_BOOST,
      // Prefixes help words being typed; Chinese terms are short, so they always may extend.
      prefix: (term) => isHanTerm(term) || term.length >= 3,
      // Typo tolerance only for words the vault does not know: it is the costly part of a query.
      fuzzy: (term) => (!isHanTerm(term) && term.length >= 5 && !this.m_vocabulary.has(term) ? 0.2 : false),
      combineWith: "OR",
    },
  });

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
    if (this.m_notes.has(note.id)) this.m_index.replace(fieldsOf(note));
    else this.m_index.add(fieldsOf(note));
    this.m_notes.set(note.id, note);
    if (note.status === "superseded") this.m_superseded.add(note.id);
    else this.m_superseded.delete(note.id);
  }

  remove(id: string): void {
    if (!this.m_notes.has(id)) return;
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
    if (tokenize(text).length === 0) return this.list(filter, accepts, limit);
    const superseded = this.m_superseded;
    const results = this.m_index.search(text, {
      filter: (result) => {
        const note = this.m_notes.get(String(result.id));
        return note !== undefined && accepts(note);
      },
      // Asked per matching note and term, so only when some note is superseded at all.
      boostDocument: superseded.size
        ? (id) => (superseded.has(String(id)) ? SUPERSEDED_WEIGHT : 1)
        : undefined,
    });
    const hits: SearchHit[] = [];
    for (const result of results) {
      const note = this.m_notes.get(String(result.id));
      if (note) hits.push(toHit(note, matchSourceOf(result), roundScore(result.score)));
      if (hits.length >= limit) break;
    }
    return hits;
  }

  /** No words to match: the notes the filters select, newest first. */
  private list(filter: NoteFilter, accepts: (note: SearchableNote) => boolean, limit: number): SearchHit[] {
    const filtered = Boolean(
      filter.project?.trim() || filter.agent?.trim() || filter.commit?.trim() || filter.range || filter.types?.length,
    );
    const selected = sortNewestFirst([...this.m_notes.values()].filter(accepts)).slice(0, limit);
    return selected.map((note) => toHit(note, filtered ? "filter" : "recent", 0));
  }
}
