// One tokenizer for indexing and for queries, so both sides split text the same way.
// Latin text splits at non-word characters (keeping "v2.3" and "foo_bar" whole); runs of
// Chinese, Japanese (kanji and kana) and Korean (Hangul) go through Intl.Segmenter's
// dictionary. The dictionary often splits unknown compounds into single characters
// ("写入" -> 写|入), keeps a run of katakana whole ("データベースバックアップ") and leaves a
// Korean word with its particles ("데이터베이스를"), so each run also yields its character
// bigrams: a query meets the note even when the two were segmented differently, or when the
// word sits inside a longer run.

// Made on first use: it costs more than a few milliseconds, and many starts never meet CJK text.
let segmenter: Intl.Segmenter | null = null;
// The long-vowel mark "ー" belongs to no script of its own but only ever appears inside kana.
const CJK = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}\u30fc]/u;
const CJK_RUN = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}\u30fc]+/gu;
const LATIN_WORD = /[\p{L}\p{N}_]+(?:[.'’][\p{L}\p{N}_]+)*/gu;
const LATIN_PARTS = /[._']+/;

const STOPWORDS = new Set([
  "a",
  "an",
  "the",
  "of",
  "to",
  "in",
  "on",
  "for",
  "and",
  "or",
  "is",
  "are",
  "was",
  "were",
  "be",
  "been",
  "with",
  "by",
  "at",
  "as",
  "it",
  "its",
  "this",
  "that",
  "these",
  "those",
  "we",
  "i",
  "my",
  "our",
  "you",
  "what",
  "which",
  "when",
  "how",
  "why",
  "did",
  "do",
  "does",
  "about",
  "from",
  "there",
  "any",
  "some",
  "had",
  "have",
  "has",
  "into",
  "where",
  "who",
  "的",
  "了",
  "是",
  "在",
  "和",
  "与",
  "及",
  "我",
  "我们",
  "有",
  "吗",
  "呢",
  "啊",
  "吧",
  "把",
  "被",
  "就",
  "都",
  "也",
  "那个",
  "这个",
  "哪个",
  "什么",
  "怎么",
  "问题",
  "一下",
  "关于",
  "过的",
  // Japanese particles and endings the dictionary gives as words of their own.
  "の",
  "は",
  "が",
  "を",
  "に",
  "へ",
  "で",
  "と",
  "も",
  "や",
  "から",
  "まで",
  "より",
  "です",
  "ます",
  "でした",
  "ました",
  "した",
  "する",
  "して",
]);

/** Light suffix folding so "writes", "writing" and "write" meet; applied on both sides. */
export function stemLatin(word: string): string {
  if (word.length <= 4 || /\d/.test(word)) return word;
  if (word.endsWith("ies") && word.length > 5) return word.slice(0, -3) + "y";
  if (word.endsWith("ing") && word.length > 6) return word.slice(0, -3);
  if (word.endsWith("ed") && word.length > 5) return word.slice(0, -2);
  if (word.endsWith("s") && !/(ss|us|is)$/.test(word)) return word.slice(0, -1);
  return word;
}

// Indexing the vault at start meets the same words and the same runs of Chinese thousands of
// times; what each one yields is a pure function of its text, so it is looked up once. Only short
// pieces are kept, and the tables start over when full, so memory stays bounded.
const MEMO_ENTRIES = 50_000;
const MEMO_PIECE_LENGTH = 64;
const latinMemo = new Map<string, readonly string[]>();
const cjkMemo = new Map<string, readonly string[]>();

function remember(memo: Map<string, readonly string[]>, piece: string, terms: readonly string[]): void {
  if (piece.length > MEMO_PIECE_LENGTH) return;
  if (memo.size >= MEMO_ENTRIES) memo.clear();
  memo.set(piece, terms);
}

function latinTerms(word: string): readonly string[] {
  const known = latinMemo.get(word);
  if (known) return known;
  const terms: string[] = [];
  if (!STOPWORDS.has(word)) {
    const parts = word.split(LATIN_PARTS).filter(Boolean);
    if (parts.length > 1) {
      terms.push(word);
      for (const p of parts) if (p.length > 1 && !STOPWORDS.has(p)) terms.push(stemLatin(p));
    } else {
      terms.push(stemLatin(word));
    }
  }
  remember(latinMemo, word, terms);
  return terms;
}

function pushAll(terms: readonly string[], out: string[]): void {
  for (let i = 0; i < terms.length; i++) out.push(terms[i]);
}

function pushLatin(text: string, out: string[]): void {
  LATIN_WORD.lastIndex = 0;
  for (let m = LATIN_WORD.exec(text); m; m = LATIN_WORD.exec(text)) pushAll(latinTerms(m[0]), out);
}

function pushBigrams(run: string, words: Set<string>, out: string[]): void {
  const chars = [...run];
  for (let i = 0; i + 1 < chars.length; i++) {
    const bigram = chars[i] + chars[i + 1];
    if (!words.has(bigram)) out.push(bigram);
  }
}

function cjkTerms(text: string): readonly string[] {
  const known = cjkMemo.get(text);
  if (known) return known;
  const terms: string[] = [];
  let run = "";
  let runWords = new Set<string>();
  const endRun = (): void => {
    if (run) pushBigrams(run, runWords, terms);
    run = "";
    runWords = new Set();
  };
  segmenter ??= new Intl.Segmenter("zh", { granularity: "word" });
  for (const { segment } of segmenter.segment(text)) {
    // Function words ("的", "了", "を") end a run: bigrams across them join unrelated words.
    if (STOPWORDS.has(segment)) {
      endRun();
      continue;
    }
    run += segment;
    runWords.add(segment);
    terms.push(segment);
  }
  endRun();
  remember(cjkMemo, text, terms);
  return terms;
}

/** Splits mixed CJK/Latin text into lower-case search terms, stop words removed. */
export function tokenize(text: string): string[] {
  const out: string[] = [];
  const normal = text.normalize("NFKC").toLowerCase();
  let last = 0;
  CJK_RUN.lastIndex = 0;
  for (let m = CJK_RUN.exec(normal); m; m = CJK_RUN.exec(normal)) {
    const end = m.index + m[0].length;
    pushLatin(normal.slice(last, m.index), out);
    pushAll(cjkTerms(m[0]), out);
    last = end;
  }
  pushLatin(normal.slice(last), out);
  return out;
}

/** A term of Chinese, Japanese or Korean characters: short, extended by prefix, never typo-matched. */
export function isCjkTerm(term: string): boolean {
  return CJK.test(term);
}
