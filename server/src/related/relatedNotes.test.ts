import { describe, expect, it } from "vitest";
import { relatedNotes, type RelatableNote } from "./relatedNotes";

const n = (id: string, title: string, body = "", extra: Partial<RelatableNote> = {}): RelatableNote => ({
  id,
  title,
  conclusion: `${title} conclusion`,
  body,
  hash: `${id}:${body}`,
  ...extra,
});

const A = n("20251201-aaaaaa", "Use SQLite for storage", "Decided: SQLite storage, one file, no server.");
const B = n("20251202-bbbbbb", "Backups", "Copy the file. See [[20251201-aaaaaa]].");
const C = n("20251203-cccccc", "Use Postgres after all", "We outgrew it.", { supersedes: A.id });
const D = n("20251204-dddddd", "SQLite storage limits", "SQLite storage handles one file well, no server needed.");
const E = n("20251205-eeeeee", "Lunch", "Noodles.");
const notes = [A, B, C, D, E];

describe("related notes", () => {
  it("lists backlinks, the superseding note, look-alikes and journal mentions of a note", () => {
    const journal = [
      { date: "2025-12-01", raw: `- 10:00 ⚖️ [inbox] Use SQLite [[${A.id}]]`, link: A.id },
      { date: "2025-12-03", raw: `- 11:00 · [inbox] revisit [[${A.id}]] soon` },
      { date: "2025-12-03", raw: "- 12:00 · [inbox] unrelated" },
    ];
    const r = relatedNotes(A, notes, journal);
    expect(r.forwardLinks).toEqual([]);
    expect(r.backlinks.map((e) => [e.id, e.relation])).toEqual([
      [B.id, "linked from"],
      [C.id, "superseded by"],
    ]);
    expect(r.semanticSimilar.map((e) => e.id)).toEqual([D.id]);
    expect(r.semanticSimilar[0].relation).toMatch(/^similar \d+%$/);
    expect(r.journalMentions).toEqual([
      { date: "2025-12-03", line: `11:00 · [inbox] revisit [[${A.id}]] soon` },
      { date: "2025-12-01", line: `10:00 ⚖️ [inbox] Use SQLite [[${A.id}]]` },
    ]);
  });

  it("lists what a note links to and supersedes, each note once", () => {
    const F = n("20251206-ffffff", "Both", `[[${B.id}]] and [[${B.id}]] and [[${A.id}]] and [[20990101-000000]]`, { supersedes: A.id });
    const r = relatedNotes(F, [...notes, F], []);
    expect(r.forwardLinks.map((e) => [e.id, e.relation])).toEqual([
      [A.id, "supersedes"],
      [B.id, "links to"],
    ]);
    expect(r.forwardLinks[0]).toMatchObject({ title: A.title, conclusion: A.conclusion });
  });

  it("follows notes merged into another: links to a merged id lead to the note that took it in", () => {
    const kept = n("20251210-aaaa01", "Kept", "The one that stayed.", { mergedFrom: ["20251211-dead01"] });
    const linksToDropped = n("20251212-bbbb01", "Linker", "See [[20251211-dead01]] and [[20251210-aaaa01]].");
    const replacesDropped = n("20251213-cccc01", "Newer", "Moved on.", { supersedes: "20251211-dead01" });
    const all = [kept, linksToDropped, replacesDropped];
    const journal = [{ date: "2025-12-11", raw: "- 09:00 · [inbox] wrote [[20251211-dead01]]", link: "20251211-dead01" }];

    // Both links lead to the kept note, which is listed once.
    expect(relatedNotes(linksToDropped, all, []).forwardLinks.map((e) => [e.id, e.relation])).toEqual([[kept.id, "links to"]]);
    expect(relatedNotes(replacesDropped, all, []).forwardLinks.map((e) => [e.id, e.relation])).toEqual([[kept.id, "supersedes"]]);
    const r = relatedNotes(kept, all, journal);
    expect(r.backlinks.map((e) => [e.id, e.relation])).toEqual([
      [linksToDropped.id, "linked from"],
      [replacesDropped.id, "superseded by"],
    ]);
    expect(r.journalMentions.map((m) => m.date)).toEqual(["2025-12-11"]);
  });

  it("finds look-alikes in Chinese text", () => {
    const X = n("20251207-111111", "数据库选型", "我们选择了轻量数据库，部署简单");
    const Y = n("20251208-222222", "数据库备份", "轻量数据库的备份很简单");
    const Z = n("20251209-333333", "午饭", "面条");
    expect(relatedNotes(X, [X, Y, Z], []).semanticSimilar.map((e) => e.id)).toEqual([Y.id]);
  });
});
