// Near-duplicate notes: pairs whose title and conclusion read nearly the same. The measure is the
// Jaccard similarity of the word-pair sets (consecutive words, so word order counts) of
// "title + conclusion". Pairs are found with prefix filtering (all-pairs join): each note's word
// pairs are ordered rarest first, and two notes can only reach the threshold if the first few of
// them overlap, so only notes sharing a rare word pair are ever compared.

export const DUPLICATE_THRESHOLD = 0.6;

export interface DuplicateCandidate {
  id: string;
  text: string;
}

export interface DuplicatePair {
  a: string;
  b: string;
  score: number;
}

const segmenter = new Intl.Segmenter("und", { granularity: "word" });

/** The word pairs of a text: lower case, punctuation and spacing ignored. */
export function wordPairs(text: string): string[] {
  const words: string[] = [];
  for (const part of segmenter.segment(text.toLowerCase())) if (part.isWordLike) words.push(part.segment);
  if (words.length === 1) return words;
  const out = new Set<string>();
  for (let i = 1; i < words.length; i++) out.add(`${words[i - 1]} ${words[i]}`);
  return [...out];
}

/** Every pair at or above `threshold`, best first; `a` is the earlier note of the input order. */
export function nearDuplicates(notes: readonly DuplicateCandidate[], threshold = DUPLICATE_THRESHOLD): DuplicatePair[] {
  const shingles = notes.map((n) => wordPairs(n.text));
  const freq = new Map<string, number>();
  for (const set of shingles) for (const s of set) freq.set(s, (freq.get(s) ?? 0) + 1);
  // Rarest first, ties by text, as small integers for quick merging.
  const order = [...freq.keys()].sort((x, y) => freq.get(x)! - freq.get(y)! || (x < y ? -1 : 1));
  const rank = new Map(order.map((s, i) => [s, i]));
  const sets = shingles.map((set) => Int32Array.from(set.map((s) => rank.get(s)!)).sort());

  // Smallest sets first, so each probe only meets sets no larger than its own.
  const byLength = sets.map((_, i) => i).filter((i) => sets[i].length > 0).sort((x, y) => sets[x].length - sets[y].length || x - y);
  const postings = new Map<number, number[]>();
  const seenBy = new Int32Array(notes.length).fill(-1);
  const pairs: DuplicatePair[] = [];
  for (const x of byLength) {
    const sx = sets[x];
    const prefix = sx.length - Math.ceil(threshold * sx.length) + 1;
    const minLength = Math.ceil(threshold * sx.length);
    for (let k = 0; k < prefix; k++) {
      const list = postings.get(sx[k]);
      if (!list) continue;
      for (const y of list) {
        if (seenBy[y] === x || sets[y].length < minLength) continue;
        seenBy[y] = x;
        const score = jaccard(sx, sets[y]);
        if (score >= threshold) pairs.push(x < y ? { a: notes[x].id, b: notes[y].id, score } : { a: notes[y].id, b: notes[x].id, score });
      }
    }
    for (let k = 0; k < prefix; k++) {
      const list = postings.get(sx[k]);
      if (list) list.push(x);
      else postings.set(sx[k], [x]);
    }
  }
  return pairs.sort((p, q) => q.score - p.score || (p.a < q.a ? -1 : p.a > q.a ? 1 : p.b < q.b ? -1 : 1));
}

function jaccard(x: Int32Array, y: Int32Array): number {
  let i = 0;
  let j = 0;
  let shared = 0;
  while (i < x.length && j < y.length) {
    if (x[i] === y[j]) {
      shared++;
      i++;
      j++;
    } else if (x[i] < y[j]) i++;
    else j++;
  }
  return shared / (x.length + y.length - shared);
}
