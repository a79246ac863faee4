// How many notes hold each term, field by field. The index keeps its own counts private; these
// let a query bound what a field could add to any note's score before paying to score it.
import { packStrings, unpackStrings, type PackedStrings } from "../index/packedColumns";

/** The counts packed for the start-up cache: per field, its terms and their counts. */
export type PackedTermCounts = Array<{ field: string; terms: PackedStrings; counts: Int32Array }>;

export class FieldTermCounts {
  private readonly m_byField = new Map<string, Map<string, number>>();
  /** Notes per term over all fields (a note counted once per field it has the term in). */
  private readonly m_total = new Map<string, number>();

  add(field: string, terms: readonly string[]): void {
    this.change(field, terms, 1);
  }

  remove(field: string, terms: readonly string[]): void {
    this.change(field, terms, -1);
  }

  count(field: string, term: string): number {
    return this.m_byField.get(field)?.get(term) ?? 0;
  }

  total(term: string): number {
    return this.m_total.get(term) ?? 0;
  }

  /** Every counted term that starts with `prefix`, the prefix itself included. */
  withPrefix(prefix: string): string[] {
    const out: string[] = [];
    for (const term of this.m_total.keys()) if (term.startsWith(prefix)) out.push(term);
    return out;
  }

  toPacked(): PackedTermCounts {
    return [...this.m_byField].map(([field, counts]) => ({
      field,
      terms: packStrings([...counts.keys()]),
      counts: Int32Array.from(counts.values()),
    }));
  }

  /** Counts packed by toPacked; throws when they do not add up. */
  static fromPacked(packed: PackedTermCounts): FieldTermCounts {
    const out = new FieldTermCounts();
    for (const { field, terms, counts } of packed) {
      const list = unpackStrings(terms);
      if (list.length !== counts.length) throw new Error("term counts do not add up");
      const byTerm = new Map<string, number>();
      list.forEach((term, i) => {
        if (term === undefined) throw new Error("a counted term without text");
        byTerm.set(term, counts[i]);
        out.m_total.set(term, (out.m_total.get(term) ?? 0) + counts[i]);
      });
      out.m_byField.set(field, byTerm);
    }
    return out;
  }

  private change(field: string, terms: readonly string[], delta: number): void {
    let counts = this.m_byField.get(field);
    if (!counts) this.m_byField.set(field, (counts = new Map()));
    for (const term of new Set(terms)) {
      bump(counts, term, delta);
      bump(this.m_total, term, delta);
    }
  }
}

function bump(counts: Map<string, number>, term: string, delta: number): void {
  const next = (counts.get(term) ?? 0) + delta;
  if (next > 0) counts.set(term, next);
  else counts.delete(term);
}
