// Japanese and Korean questions on the fixture vault plus a few notes in each script. A word
// written inside a longer run of kana or Hangul ("自動バックアップ", "자동백업에서") must be
// found, and the notes in the other scripts must not start answering questions they do not
// concern. The Chinese and English questions are in searchQuality.test.ts, on the same notes.
import { describe, expect, it } from "vitest";
import { NoteSearchIndex } from "../../src/search/NoteSearchIndex";
import type { SearchableNote } from "../../src/search/types";
import { createdDaysAgo, FIXTURE_NOW, fixtureNotes } from "./fixtureNotes";

type Row = [id: string, project: string, type: string, title: string, conclusion: string, points: string[]];

const ROWS: Row[] = [
  [
    "j01",
    "infra",
    "bug",
    "夜間の自動バックアップが失敗していた",
    "ディスクが満杯でも成功と報告していたので、空き容量を先に確認する。",
    ["ログには何も出ていなかった"],
  ],
  [
    "j02",
    "ingest",
    "decision",
    "インデックスはSQLiteに保存する",
    "JSONファイルより検索が速く、同時書き込みにも強い。",
    ["移行スクリプトを用意した"],
  ],
  ["j03", "trainer", "experiment", "学習率ウォームアップの比較実験", "ウォームアップなしでは損失が発散した。", ["バッチサイズは256"]],
  ["j04", "webapp", "bug", "ウェブソケットのメモリリーク", "切断時にリスナーを外していなかった。", ["ヒープスナップショットで確認"]],
  ["j05", "infra", "til", "ひらがなだけのメモ", "ぜんぶひらがなでかいたメモです。", []],
  [
    "k01",
    "infra",
    "bug",
    "야간 자동백업이 조용히 실패했다",
    "디스크가 가득 차도 성공으로 보고해서 여유 공간을 먼저 확인한다.",
    ["로그에는 아무것도 없었다"],
  ],
  [
    "k02",
    "ingest",
    "decision",
    "인덱스는 SQLite에 저장한다",
    "JSON파일보다 검색이 빠르고 동시쓰기에도 강하다.",
    ["마이그레이션스크립트를 준비했다"],
  ],
  ["k03", "trainer", "experiment", "학습률워밍업 비교실험", "워밍업없이는 손실이 발산했다.", ["배치크기는 256"]],
  ["k04", "webapp", "bug", "웹소켓의 메모리누수", "연결이 끊길 때 리스너를 제거하지 않았다.", ["힙스냅샷으로 확인"]],
];

function japaneseAndKoreanNotes(): SearchableNote[] {
  return ROWS.map(([id, project, type, title, conclusion, points], i) => ({
    id,
    project,
    type,
    title,
    conclusion,
    by: "human",
    status: "active",
    created: createdDaysAgo(60 + i),
    body: [`# ${title}`, "", conclusion, "", ...points.map((p) => `- ${p}`), ""].join("\n"),
  }));
}

// [question, the note that must come first, notes that must not appear at all]
const QUESTIONS: [string, string, string[]][] = [
  // Japanese: katakana words inside longer runs, kanji compounds, kana-only text.
  ["バックアップ", "j01", ["k01"]],
  ["自動バックアップ", "j01", []],
  ["ディスク", "j01", ["k01"]],
  ["スナップショット", "j04", []],
  ["空き容量", "j01", []],
  ["移行スクリプト", "j02", []],
  ["スクリプト", "j02", []],
  ["ウォームアップ", "j03", []],
  ["損失が発散", "j03", []],
  ["メモリリーク", "j04", ["k04"]],
  ["リーク", "j04", []],
  ["リスナー", "j04", []],
  ["ひらがな", "j05", []],
  ["ぜんぶ", "j05", []],
  // Korean: words followed by particles, and words written together with the next one.
  ["백업", "k01", ["j01"]],
  ["자동백업", "k01", []],
  ["여유 공간", "k01", []],
  ["마이그레이션", "k02", []],
  ["스크립트", "k02", ["j02"]],
  ["워밍업", "k03", []],
  ["발산", "k03", []],
  ["메모리", "k04", []],
  ["누수", "k04", []],
  ["리스너", "k04", []],
  ["스냅샷", "k04", []],
];

describe("search in Japanese and Korean", () => {
  const index = new NoteSearchIndex();
  for (const note of [...fixtureNotes(), ...japaneseAndKoreanNotes()]) index.upsert(note);

  it.each(QUESTIONS)("%s finds %s first", (q, first, absent) => {
    const hits = index.search(q, {}, FIXTURE_NOW).map((h) => h.id);
    expect(hits[0], hits.join(",")).toBe(first);
    for (const id of absent) expect(hits).not.toContain(id);
    // Nothing Chinese or English answers a question in Japanese or Korean.
    expect(hits.filter((id) => id.startsWith("n"))).toEqual([]);
  });

  it("leaves the Chinese and English questions to the Chinese and English notes", () => {
    for (const q of ["并发写入导致数据丢失", "反向代理", "memory leak websocket", "学习率 warmup"]) {
      const hits = index.search(q, {}, FIXTURE_NOW).map((h) => h.id);
      expect(
        hits.slice(0, 2).every((id) => id.startsWith("n")),
        `${q}: ${hits.join(",")}`,
      ).toBe(true);
    }
  });

  it("finds a word kept in a restored snapshot the same way", () => {
    const notes = new Map(index.notes() ? [...index.notes()].map((n) => [n.id, n]) : []);
    const restored = NoteSearchIndex.restore(structuredClone(index.snapshot()), (id) => notes.get(id));
    expect(restored).not.toBeNull();
    for (const [q] of QUESTIONS) {
      expect(
        restored!.search(q, {}, FIXTURE_NOW).map((h) => h.id),
        q,
      ).toEqual(index.search(q, {}, FIXTURE_NOW).map((h) => h.id));
    }
  });
});
