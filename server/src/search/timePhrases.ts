// Plain-words time phrases ("last month", "上周") become a day range and leave the words
// searched, so "上个月修过的并发丢数据问题" searches "并发丢数据" within last month.
import { addDays, localDay, startOfWeek } from "./localDay";
import type { DayRange } from "./types";

type RangeOf = (now: Date, n: number) => { from: Date; to: Date };

interface TimePhrase {
  pattern: RegExp;
  range: RangeOf;
}

const day =
  (offset: number): RangeOf =>
  (now) => ({ from: addDays(now, offset), to: addDays(now, offset) });
const lastDays: RangeOf = (now, n) => ({ from: addDays(now, -(n - 1)), to: now });
const thisWeek: RangeOf = (now) => ({ from: startOfWeek(now), to: now });
const lastWeek: RangeOf = (now) => {
  const monday = addDays(startOfWeek(now), -7);
  return { from: monday, to: addDays(monday, 6) };
};
const thisMonth: RangeOf = (now) => ({ from: new Date(now.getFullYear(), now.getMonth(), 1), to: now });
const lastMonth: RangeOf = (now) => ({
  from: new Date(now.getFullYear(), now.getMonth() - 1, 1),
  to: new Date(now.getFullYear(), now.getMonth(), 0),
});
const thisYear: RangeOf = (now) => ({ from: new Date(now.getFullYear(), 0, 1), to: now });
const lastYear: RangeOf = (now) => ({
  from: new Date(now.getFullYear() - 1, 0, 1),
  to: new Date(now.getFullYear() - 1, 11, 31),
});

const ZH_DIGITS: Record<string, number> = {
  一: 1,
  二: 2,
  两: 2,
  三: 3,
  四: 4,
  五: 5,
  六: 6,
  七: 7,
  八: 8,
  九: 9,
  十: 10,
};
const N = "(\\d{1,3}|[一二两三四五六七八九十])";

// Longer phrases first: "day before yesterday" must win over "yesterday".
const PHRASES: TimePhrase[] = [
  { pattern: /\b(?:in\s+)?the\s+day\s+before\s+yesterday\b/i, range: day(-2) },
  { pattern: new RegExp(`\\b(?:in\\s+)?(?:the\\s+)?(?:last|past)\\s+${N}\\s+days?\\b`, "i"), range: lastDays },
  { pattern: /\btoday\b/i, range: day(0) },
  { pattern: /\byesterday\b/i, range: day(-1) },
  { pattern: /\b(?:during\s+|in\s+)?this\s+week\b/i, range: thisWeek },
  { pattern: /\b(?:during\s+|in\s+)?last\s+week\b/i, range: lastWeek },
  { pattern: /\b(?:during\s+|in\s+)?this\s+month\b/i, range: thisMonth },
  { pattern: /\b(?:during\s+|in\s+)?last\s+month\b/i, range: lastMonth },
  { pattern: /\b(?:during\s+|in\s+)?this\s+year\b/i, range: thisYear },
  { pattern: /\b(?:during\s+|in\s+)?last\s+year\b/i, range: lastYear },
  { pattern: new RegExp(`(?:最近|近|过去)${N}天`), range: lastDays },
  { pattern: /前天/, range: day(-2) },
  { pattern: /今天|今日/, range: day(0) },
  { pattern: /昨天|昨日/, range: day(-1) },
  { pattern: /本周|这周|这一周|这个星期|本星期|这星期/, range: thisWeek },
  { pattern: /上周|上一周|上个星期|上星期/, range: lastWeek },
  { pattern: /本月|这个月|这月/, range: thisMonth },
  { pattern: /上个月|上月|上一个月/, range: lastMonth },
  { pattern: /今年/, range: thisYear },
  { pattern: /去年/, range: lastYear },
];

function countOf(text: string | undefined): number {
  if (!text) return 0;
  return ZH_DIGITS[text] ?? Number.parseInt(text, 10);
}

export interface TimePhraseResult {
  range?: DayRange;
  /** The query with the time phrase cut out. */
  rest: string;
}

/** Finds the first time phrase of the query; `now` fixes "today" for tests and requests. */
export function extractTimePhrase(query: string, now: Date): TimePhraseResult {
  for (const phrase of PHRASES) {
    const match = phrase.pattern.exec(query);
    if (!match) continue;
    const n = Math.max(1, countOf(match[1]));
    const { from, to } = phrase.range(now, n);
    const rest = query.slice(0, match.index) + " " + query.slice(match.index + match[0].length);
    return { range: { since: localDay(from), until: localDay(to) }, rest: rest.trim() };
  }
  return { rest: query };
}
