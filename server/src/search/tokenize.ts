// One tokenizer for indexing and for queries, so both sides split text the same way.
// Latin text splits at non-word characters (keeping "v2.3" and "foo_bar" whole); runs of
// Chinese go through Intl.Segmenter's dictionary. The dictionary often splits unknown
// compounds into single characters ("写入" -> 写|入), so each run of Chinese also yields its
// character bigrams: a query meets the note even when the two were segmented differently.

const segmenter = new Intl.Segmenter("zh", { granularity: "word" });
const HAN = /\p{Script=Han}/u;
const HAN_RUN = /\p{Script=Han}+/gu;
const LATIN_WORD = /[\p{L}\p{N}_]+(?:[.'’][\p{L}\p{N}_]+)*/gu;
const LATIN_PARTS = /[._']+/;

const STOPWORDS = new Set([
  "a", "an", "the", "of", "to", "in", "on", "for", "and", "or", "is", "are", "was", "were",
  "be", "been", "with", "by", "at", "as", "it", "its", "this", "that", "these", "those",
  "we", "i", "my", "our", "you", "what", "which", "when", "how", "why", "did", "do", "does",
  "about", "from", "there", "any", "some", "had", "have", "has", "into", "where", "who",
  "的", "了", "是", "在", "和", "与", "及", "我", "我们", "有", "吗", "呢", "啊", "吧", "把",
  "被", "就", "都", "也", "那个", "这个", "哪个", "什么", "怎么", "问题", "一下", "关于", "过的",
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

function pushLatin(text: string, out: string[]): void {
  for (const [word] of text.matchAll(LATIN_WORD)) {
    if (STOPWORDS.has(word)) continue;
    const parts = word.split(LATIN_PARTS).filter(Boolean);
    if (parts.length > 1) {
      out.push(word);
      for (const p of parts) if (p.length > 1 && !STOPWORDS.has(p)) out.push(stemLatin(p));
    } else {
      out.push(stemLatin(word));
    }
  }
}

function pushBigrams(run: string, words: Set<string>, out: string[]): void {
  const chars = [...run];
  for (let i = 0; i + 1 < chars.length; i++) {
    const bigram = chars[i] + chars[i + 1];
    if (!words.has(bigram)) out.push(bigram);
  }
}

function pushHan(text: string, out: string[]): void {
  let run = "";
  let runWords = new Set<string>();
  const endRun = (): void => {
    if (run) pushBigrams(run, runWords, out);
    run = "";
    runWords = new Set();
  };
  for (const { segment } of segmenter.segment(text)) {
    // Function words ("的", "了") end a run: bigrams across them join unrelated words.
    if (STOPWORDS.has(segment)) {
      endRun();
      continue;
    }
    run += segment;
    runWords.add(segment);
    out.push(segment);
  }
  endRun();
}

/** Splits mixed Chinese/English text into lower-case search terms, stop words removed. */
export function tokenize(text: string): string[] {
  const out: string[] = [];
  const normal = text.normalize("NFKC").toLowerCase();
  let last = 0;
  for (const match of normal.matchAll(HAN_RUN)) {
    pushLatin(normal.slice(last, match.index), out);
    pushHan(match[0], out);
    last = (match.index ?? 0) + match[0].length;
  }
  pushLatin(normal.slice(last), out);
  return out;
}

export function isHanTerm(term: string): boolean {
  return HAN.test(term);
}
