// How many notes hold each term, field by field. The index keeps its own counts private; these
// let a query bound what a field could add to any note's score before paying to score it.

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

  /** A plain form for the start-up cache: per field, its terms and their counts. */
  toPlain(): Array<[string, Array<[string, number]>]> {
    return [...this.m_byField].map(([field, counts]) => [field, [...counts]]);
  }

  static fromPlain(plain: Array<[string, Array<[string, number]>]>): FieldTermCounts {
    const out = new FieldTermCounts();
    for (const [field, counts] of plain) {
      out.m_byField.set(field, new Map(counts));
      for (const [term, n] of counts) out.m_total.set(term, (out.m_total.get(term) ?? 0) + n);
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
