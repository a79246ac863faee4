// Splits a plain-words question into the words to search and the filters it implies.
import { extractTimePhrase } from './timePhrases';
import { extractTypeWords } from './typeWords';
import type { DayRange } from './types';

export interface ParsedQuery {
  /** What remains to match against note text. */
  text: string;
  range?: DayRange;
  /** Types named in the query; empty when none or when an explicit type filter is set. */
  types: string[];
  /** The type words taken out, searched as words again if they select nothing. */
  typeWords: string[];
}

export function parseQuery(query: string, now: Date, explicitType = false): ParsedQuery {
  const time = extractTimePhrase(query.trim(), now);
  // With a type chosen in the menu, "bug" in the question is a word to search, not a filter.
  if (explicitType) return { text: time.rest, range: time.range, types: [], typeWords: [] };
  const typed = extractTypeWords(time.rest);
  return { text: typed.rest, range: time.range, types: typed.types, typeWords: typed.removed };
}
