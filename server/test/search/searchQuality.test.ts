// Search quality on the fixture vault: each question lists the notes that answer it; the
// mean precision at 5 must stay above a floor and is printed so it can be reported.
import { describe, expect, it } from "vitest";
import { NoteSearchIndex } from "../../src/search/NoteSearchIndex";
import type { SearchFilters } from "../../src/search/types";
import { FIXTURE_NOW, fixtureNotes } from "./fixtureNotes";

interface Question {
  q: string;
  filters?: SearchFilters;
  answers: string[];
}

const QUESTIONS: Question[] = [
  { q: "concurrent write data loss", answers: ["n01"] },
  { q: "上个月修过的并发丢数据问题", answers: ["n02"] },
  { q: "warmup divergence", answers: ["n04", "n05"] },
  { q: "warmup 发散实验", answers: ["n05", "n04"] },
  { q: "decisions last month", answers: ["n03", "n22", "n28"] },
  { q: "bugs fixed this week", answers: ["n07"] },
  { q: "what did I write yesterday", answers: ["n05"] },
  { q: "昨天的实验", answers: ["n05"] },
  { q: "上周的实验", answers: ["n04"] },
  { q: "死锁", answers: ["n24"] },
  { q: "memory leak websocket", answers: ["n17"] },
  { q: "websoket leak", answers: ["n17"] },
  { q: "warmup divergance", answers: ["n04", "n05"] },
  { q: "反向代理", answers: ["n12"] },
  { q: "LoRA", answers: ["n14"] },
  { q: "bf16", answers: ["n15", "n29"] },
  { q: "混合精度", answers: ["n29"] },
  { q: "throughp", answers: ["n20"] },
  { q: "backup silently reported success", answers: ["n18"] },
  { q: "", filters: { project: "webapp", type: "bug" }, answers: ["n08", "n17"] },
  { q: "training", filters: { agent: "codex" }, answers: ["n15"] },
  { q: "", filters: { commit: "9f8e" }, answers: ["n07"] },
  { q: "dark mode", answers: ["n10"] },
  { q: "去重的想法", answers: ["n16"] },
  { q: "待办", answers: ["n19", "n10"] },
  { q: "signup button colour", answers: ["n26"] },
  { q: "self-hosted runners", answers: ["n22"] },
  { q: "gradient clipping", answers: ["n06"] },
  { q: "TIL git", answers: ["n11"] },
  { q: "papers about transformers", answers: ["n13"] },
  { q: "学习率", answers: ["n19", "n05"] },
  { q: "SQLite index", answers: ["n03", "n28"] },
  { q: "lost rows when two processes append", answers: ["n01", "n02"] },
  { q: "caddy https", answers: ["n12"] },
  { q: "loss spike", answers: ["n04"] },
  { q: "fails loudly", answers: ["n18"] },
  { q: "学习率 warmup", answers: ["n05", "n04", "n19"] },
  { q: "stale views caching", answers: ["n09"] },
  { q: "最近7天的想法", answers: ["n21", "n27"] },
  { q: "experiments this month", answers: ["n04", "n05", "n20", "n26"] },
  { q: "today", answers: ["n07", "n25"] },
];

function precisionAt5(hits: string[], answers: string[]): { capped: number; strict: number } {
  const found = hits.slice(0, 5).filter((id) => answers.includes(id)).length;
  return { capped: found / Math.min(5, answers.length), strict: found / 5 };
}

describe("search quality on the fixture vault", () => {
  const index = new NoteSearchIndex();
  for (const note of fixtureNotes()) index.upsert(note);

  it("ranks the answering notes in the first five for plain-words questions", () => {
    const rows = QUESTIONS.map(({ q, filters, answers }) => {
      const hits = index.search(q, filters, FIXTURE_NOW).map((h) => h.id);
      return { q, answers, top: hits.slice(0, 5), ...precisionAt5(hits, answers) };
    });
    const mean = (key: "capped" | "strict"): number => rows.reduce((s, r) => s + r[key], 0) / rows.length;
    const misses = rows.filter((r) => r.capped < 1);
    console.log(
      `precision@5 over ${rows.length} questions: ${mean("capped").toFixed(3)} ` +
        `(of the answers that fit in five), ${mean("strict").toFixed(3)} (hits/5)`,
    );
    for (const m of misses) console.log(`  partial: "${m.q}" wanted ${m.answers} got ${m.top}`);
    expect(mean("capped")).toBeGreaterThanOrEqual(0.85);
  });

  it("puts the single answer first for direct questions", () => {
    for (const q of ["memory leak websocket", "死锁", "gradient clipping", "上个月修过的并发丢数据问题"]) {
      const answer = QUESTIONS.find((x) => x.q === q)?.answers[0];
      expect(index.search(q, {}, FIXTURE_NOW)[0]?.id, q).toBe(answer);
    }
  });
});
