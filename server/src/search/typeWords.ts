// Words that name a kind of note ("bug", "decided", "修过的") act as a type filter instead of
// search words: "fixed data loss last month" looks for bug notes about data loss.

interface TypeWord {
  pattern: RegExp;
  type: string;
}

const english = (words: string, type: string): TypeWord => ({
  pattern: new RegExp(`\\b(?:${words})\\b`, "gi"),
  type,
});
const chinese = (words: string, type: string): TypeWord => ({ pattern: new RegExp(words, "g"), type });

const TYPE_WORDS: TypeWord[] = [
  english("bugs?|bugfix(?:es)?|fix(?:ed|es)?", "bug"),
  english("decisions?|decided|decide", "decision"),
  english("experiments?|experimented", "experiment"),
  english("ideas?", "idea"),
  english("to-?dos?", "todo"),
  english("papers?", "paper"),
  english("til|learned|learnt", "til"),
  chinese("修过的|修过|修复过?的?|修好的|缺陷|故障", "bug"),
  chinese("决定的?|决策", "decision"),
  chinese("实验|试验", "experiment"),
  chinese("想法|点子|主意", "idea"),
  chinese("待办|要做的", "todo"),
  chinese("论文", "paper"),
  chinese("学到的?", "til"),
];

export interface TypeWordResult {
  types: string[];
  /** The query with the type words cut out. */
  rest: string;
  /** The words that were cut, in case they must be searched after all. */
  removed: string[];
}

export function extractTypeWords(query: string): TypeWordResult {
  const types = new Set<string>();
  const removed: string[] = [];
  let rest = query;
  for (const word of TYPE_WORDS) {
    rest = rest.replace(word.pattern, (found) => {
      types.add(word.type);
      removed.push(found);
      return " ";
    });
  }
  return { types: [...types], rest: rest.replace(/\s+/g, " ").trim(), removed };
}
