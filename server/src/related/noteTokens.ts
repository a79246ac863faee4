// Words of a note for likeness: Intl.Segmenter splits Chinese as well as spaced languages.

const segmenter = new Intl.Segmenter("und", { granularity: "word" });

const STOP_WORDS = new Set([
  "a",
  "an",
  "and",
  "are",
  "as",
  "at",
  "be",
  "but",
  "by",
  "for",
  "from",
  "has",
  "have",
  "in",
  "into",
  "is",
  "it",
  "its",
  "not",
  "of",
  "on",
  "or",
  "than",
  "that",
  "the",
  "this",
  "to",
  "was",
  "we",
  "were",
  "will",
  "with",
  "的",
  "了",
  "和",
  "是",
  "在",
  "也",
  "就",
  "都",
  "而",
  "及",
  "与",
  "或",
]);

export function noteTokens(text: string): Set<string> {
  const out = new Set<string>();
  for (const part of segmenter.segment(text.toLowerCase())) {
    if (!part.isWordLike) continue;
    const word = part.segment;
    if (STOP_WORDS.has(word) || /^\d+$/.test(word)) continue;
    if (/^[a-z]$/.test(word)) continue;
    out.add(word);
  }
  return out;
}

/** Cosine likeness of two word sets, 0…1. */
export function likeness(a: Set<string>, b: Set<string>): number {
  if (a.size === 0 || b.size === 0) return 0;
  let shared = 0;
  const [small, large] = a.size <= b.size ? [a, b] : [b, a];
  for (const w of small) if (large.has(w)) shared++;
  return shared / Math.sqrt(a.size * b.size);
}
