import { describe, expect, it } from "vitest";
import { extractTimePhrase } from "./timePhrases";

// Saturday 1 March 2025, Monday 6 January 2025, Sunday 31 March 2024 (leap year).
const SAT_MAR_1 = new Date(2025, 2, 1, 9, 30);
const MON_JAN_6 = new Date(2025, 0, 6, 0, 5);
const SUN_MAR_31 = new Date(2024, 2, 31, 23, 50);

describe("time phrases become day ranges", () => {
  it.each([
    ["last month", SAT_MAR_1, "2025-02-01", "2025-02-28"],
    ["上个月", MON_JAN_6, "2024-12-01", "2024-12-31"],
    ["上月", SUN_MAR_31, "2024-02-01", "2024-02-29"],
    ["this month", SUN_MAR_31, "2024-03-01", "2024-03-31"],
    ["本月", SAT_MAR_1, "2025-03-01", "2025-03-01"],
    ["这个月", MON_JAN_6, "2025-01-01", "2025-01-06"],
    ["this week", SAT_MAR_1, "2025-02-24", "2025-03-01"],
    ["本周", SUN_MAR_31, "2024-03-25", "2024-03-31"],
    ["这周", MON_JAN_6, "2025-01-06", "2025-01-06"],
    ["last week", SAT_MAR_1, "2025-02-17", "2025-02-23"],
    ["上周", MON_JAN_6, "2024-12-30", "2025-01-05"],
    ["yesterday", SAT_MAR_1, "2025-02-28", "2025-02-28"],
    ["昨天", MON_JAN_6, "2025-01-05", "2025-01-05"],
    ["today", SUN_MAR_31, "2024-03-31", "2024-03-31"],
    ["今天", SAT_MAR_1, "2025-03-01", "2025-03-01"],
    ["the day before yesterday", SAT_MAR_1, "2025-02-27", "2025-02-27"],
    ["前天", MON_JAN_6, "2025-01-04", "2025-01-04"],
    ["last 3 days", SAT_MAR_1, "2025-02-27", "2025-03-01"],
    ["最近三天", SAT_MAR_1, "2025-02-27", "2025-03-01"],
    ["past 10 days", MON_JAN_6, "2024-12-28", "2025-01-06"],
    ["去年", MON_JAN_6, "2024-01-01", "2024-12-31"],
    ["this year", SUN_MAR_31, "2024-01-01", "2024-03-31"],
  ])('"%s" at %s', (phrase, now, since, until) => {
    expect(extractTimePhrase(phrase, now).range).toEqual({ since, until });
  });

  it.each([
    ["bugs from last month", "bugs from"],
    ["上个月修过的并发丢数据问题", "修过的并发丢数据问题"],
    ["What did I write YESTERDAY?", "What did I write  ?"],
    ["warmup 发散 上周", "warmup 发散"],
  ])('cuts the phrase out of "%s"', (query, rest) => {
    expect(extractTimePhrase(query, SAT_MAR_1).rest).toBe(rest);
  });

  it.each(["last weekend plans", "todays special", "monthly report", "week", "data loss"])('leaves "%s" alone', (query) => {
    expect(extractTimePhrase(query, SAT_MAR_1)).toEqual({ rest: query });
  });
});
