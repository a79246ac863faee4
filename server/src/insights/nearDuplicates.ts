// Near-duplicate notes: pairs whose title and conclusion read nearly the same. The measure is the
// Jaccard similarity of the word-pair sets (consecutive words, so word order counts) of
// "title + conclusion". Pairs are found with prefix filtering (all-pairs join): each note's word
// pairs are ordered rarest first, and two notes can only reach the threshold if the first few of
// them overlap, so only notes sharing a rare word pair are ever compared.

export const DUPLICATE_THRESHOLD = 0.7;

export interface DuplicatePair {
  a: string;
  b: string;
  score: number;
}

export interface DuplicateCandidate {
  id: string;
  text: string;
}

// Words of spaced scripts, and single characters of Chinese and Japanese, which have no spaces:
// character pairs compare those texts well. A regular expression, because a word segmenter is
// some twenty times slower and this runs over every note of the vault.
const WORD =
  /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]|(?:(?![\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}])[\p{L}\p{M}\p{N}_])+/gu;

/** The word pairs of a text: lower case, punctuation and spacing ignored. */
export function wordPairs(text: string): string[] {
  const words = text.toLowerCase().match(WORD) ?? [];
  if (words.length === 1) return words;
  const out = new Set<string>();
  for (let i = 1; i < words.length; i++) out.add(`${words[i - 1]} ${words[i]}`);
  return [...out];
}

const WORD_SLOTS = 2 ** 26;

/**
 * The word pairs of each text (as `wordPairs` reads them) as numbers: the two words' ids side by
 * side, a lone word in a slot no pair uses. Numbers spare the garbage collector 150,000 strings.
 */
function pairIds(texts: readonly string[]): number[][] {
  const wordId = new Map<string, number>();
  const idOf = (word: string) => {
    let id = wordId.get(word);
    if (id === undefined) wordId.set(word, (id = wordId.size));
    return id;
  };
  return texts.map((text) => {
    const ids = (text.toLowerCase().match(WORD) ?? []).map(idOf);
    if (ids.length === 1) return [ids[0] * WORD_SLOTS + WORD_SLOTS - 1];
    const set = new Set<number>();
    for (let i = 1; i < ids.length; i++) set.add(ids[i - 1] * WORD_SLOTS + ids[i]);
    return [...set];
  });
}

/** Every pair at or above `threshold`, best first; `a` is the earlier note of the input order. */
export function nearDuplicates(notes: readonly DuplicateCandidate[], threshold = DUPLICATE_THRESHOLD): DuplicatePair[] {
  const shingles = pairIds(notes.map((n) => n.text));
  const freq = new Map<number, number>();
  for (const set of shingles) for (const s of set) freq.set(s, (freq.get(s) ?? 0) + 1);
  // Rarest first, as small integers for quick merging.
  const order = [...freq.keys()].sort((x, y) => freq.get(x)! - freq.get(y)! || x - y);
  const rank = new Map(order.map((s, i) => [s, i]));
  const sets = shingles.map((set) => Int32Array.from(set, (s) => rank.get(s)!).sort());

  // Smallest sets first, so each probe only meets sets no larger than its own.
  const byLength = sets
    .map((_, i) => i)
    .filter((i) => sets[i].length > 0)
    .sort((x, y) => sets[x].length - sets[y].length || x - y);
  // Prefix token -> (note, position) pairs, flat.
  const postings = new Map<number, number[]>();
  const seenBy = new Int32Array(notes.length).fill(-1);
  // Shared tokens counted so far for the probing note; -1 once the pair cannot reach the threshold.
  const overlap = new Int32Array(notes.length);
  const pairs: DuplicatePair[] = [];
  const candidates: number[] = [];
  for (const x of byLength) {
    const sx = sets[x];
    const prefix = sx.length - Math.ceil(threshold * sx.length) + 1;
    const minLength = Math.ceil(threshold * sx.length);
    candidates.length = 0;
    for (let k = 0; k < prefix; k++) {
      const list = postings.get(sx[k]);
      if (!list) continue;
      for (let e = 0; e < list.length; e += 2) {
        const y = list[e];
        const sy = sets[y];
        if (sy.length < minLength) continue;
        if (seenBy[y] !== x) {
          seenBy[y] = x;
          overlap[y] = 0;
          candidates.push(y);
        } else if (overlap[y] < 0) continue;
        // Positional filter: the tokens after this one in either set bound what can still be shared.
        const needed = Math.ceil((threshold / (1 + threshold)) * (sx.length + sy.length));
        const reachable = overlap[y] + 1 + Math.min(sx.length - k - 1, sy.length - list[e + 1] - 1);
        overlap[y] = reachable >= needed ? overlap[y] + 1 : -1;
      }
    }
    for (const y of candidates) {
      if (overlap[y] <= 0) continue;
      const needed = Math.ceil((threshold / (1 + threshold)) * (sx.length + sets[y].length));
      const shared = sharedAtLeast(sx, sets[y], needed);
      const score = shared / (sx.length + sets[y].length - shared);
      if (shared >= 0 && score >= threshold)
        pairs.push(x < y ? { a: notes[x].id, b: notes[y].id, score } : { a: notes[y].id, b: notes[x].id, score });
    }
    for (let k = 0; k < prefix; k++) {
      const list = postings.get(sx[k]);
      if (list) list.push(x, k);
      else postings.set(sx[k], [x, k]);
    }
  }
  return pairs.sort((p, q) => q.score - p.score || (p.a < q.a ? -1 : p.a > q.a ? 1 : p.b < q.b ? -1 : 1));
}

/** Tokens two sorted sets share, or -1 as soon as they cannot share `needed` any more. */
function sharedAtLeast(x: Int32Array, y: Int32Array, needed: number): number {
  let i = 0;
  let j = 0;
  let shared = 0;
  while (i < x.length && j < y.length) {
    if (shared + Math.min(x.length - i, y.length - j) < needed) return -1;
    if (x[i] === y[j]) {
      shared++;
      i++;
      j++;
    } else if (x[i] < y[j]) i++;
    else j++;
  }
  return shared >= needed ? shared : -1;
}
