// Splits a plain-words question into the words to search and the filters it implies.
import { extractTimePhrase } from "./timePhrases";
import { extractTypeWords } from "./typeWords";
import type { DayRange } from "./types";

export interface ParsedQuery {
  /** What remains to match against note text. */
  text: string;
  range?: DayRange;
  /** Types named in the query; empty when none or when a type is chosen explicitly. */
  types: string[];
  /** The type words taken out, searched as words again if they select nothing. */
  typeWords: string[];
}

/** `explicitType` is the type chosen in the menu, or empty. */
export function parseQuery(query: string, now: Date, explicitType = ""): ParsedQuery {
  const time = extractTimePhrase(query.trim(), now);
  const typed = extractTypeWords(time.rest);
  if (explicitType) {
    // "bug" with the menu on bug only repeats the filter; with another type it is a word to search.
    const repeats = typed.types.length > 0 && typed.types.every((type) => type === explicitType);
    return { text: repeats ? typed.rest : time.rest, range: time.range, types: [], typeWords: [] };
  }
  return { text: typed.rest, range: time.range, types: typed.types, typeWords: typed.removed };
}
