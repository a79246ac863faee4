import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";
import { localDayAgo, writeNotes, writeVaultFile, type NoteSpec } from "../helpers/noteFiles";

interface Card {
  noteId: string;
  project: string;
  type: string;
  prompt: string;
  title: string;
  conclusion: string;
  bullets: string[];
  schedule: { intervalDays: number; easeFactor: number; repetitions: number; dueDay: string | null };
}
interface CardsAnswer {
  cards: Card[];
  stats: { dueToday: number; reviewedToday: number; mastered: number; newPerDay: number };
}

const id = (n: number) => `20250101-${n.toString(16).padStart(6, "0")}`;
const REVIEWED = { z: id(0xa1), x: id(0xa2), y: id(0xa3) };

const vault = join(tempDir(), "vault");
const specs: NoteSpec[] = [
  { id: id(1), daysAgo: 1, title: "Use SQLite", cue: "Why not Postgres?", bullets: ["one file"] },
  { id: id(2), daysAgo: 2, type: "bug", title: "同步时丢失日志", conclusion: "两个进程同时追加" },
  { id: id(3), daysAgo: 3, type: "idea", title: "Cache warmup", conclusion: "Warm the cache at start" },
  { id: id(4), daysAgo: 0, status: "superseded", title: "Old by status" },
  { id: id(5), daysAgo: 0, title: "Old by link" },
  { id: id(6), daysAgo: 0, supersedes: id(5), title: "Newer take" },
  { id: id(7), daysAgo: 0, project: "gone", archived: true, title: "Archived" },
  // Many more notes than a day takes in as new cards.
  ...Array.from({ length: 30 }, (_, i) => ({ id: id(0x100 + i), daysAgo: 10 + i, title: `Filler ${i}` })),
  { id: REVIEWED.z, daysAgo: 100, title: "Reviewed long ago" },
  { id: REVIEWED.x, daysAgo: 100, title: "Reviewed ten days ago" },
  { id: REVIEWED.y, daysAgo: 100, title: "Reviewed three days ago" },
];
writeNotes(vault, specs);
writeVaultFile(
  vault,
  `projects/inbox/notes/${id(8)}.md`,
  `---\nid: ${id(8)}\ntype: idea\ntitle: No conclusion yet\nconclusion: ""\n---\n# No conclusion yet\n`,
);

// Another device's log, synced in: z is mastered (38 days) and 20 days overdue, x 9, y 2.
const review = (noteId: string, daysAgo: number, rating: string) =>
  JSON.stringify({ at: `${localDayAgo(daysAgo)}T12:00:00.000Z`, day: localDayAgo(daysAgo), noteId, rating, device: "phone" });
writeVaultFile(
  vault,
  ".sorvanta/cards/reviews-phone.jsonl",
  [
    review(REVIEWED.z, 80, "good"),
    review(REVIEWED.z, 79, "good"),
    review(REVIEWED.z, 73, "good"),
    review(REVIEWED.z, 58, "good"),
    review(REVIEWED.x, 10, "good"),
    review(REVIEWED.y, 3, "good"),
  ].join("\n") + "\n",
);

const s = serverForFile({ vault });

describe("GET /api/cards", () => {
  it("lists overdue cards most overdue first, then at most 20 new cards, newest first", async () => {
    const { body } = await s.request<CardsAnswer>("GET", "/api/cards");
    const ids = body.cards.map((c) => c.noteId);
    expect(ids.slice(0, 3)).toEqual([REVIEWED.z, REVIEWED.x, REVIEWED.y]);
    expect(ids.slice(3, 6)).toEqual([id(6), id(1), id(2)]);
    expect(ids).toHaveLength(3 + 20);
    expect(body.stats).toMatchObject({ dueToday: 23, reviewedToday: 0, mastered: 1, newPerDay: 20 });
    expect(body.cards[0].schedule).toMatchObject({ intervalDays: 38, easeFactor: 2.5, repetitions: 4 });
  });

  it("leaves out superseded, archived and conclusion-less notes", async () => {
    const { body } = await s.request<CardsAnswer>("GET", "/api/cards");
    const ids = new Set(body.cards.map((c) => c.noteId));
    for (const excluded of [id(4), id(5), id(7), id(8)]) expect(ids.has(excluded)).toBe(false);
  });

  it("fronts a card with the cue, else a question from the title in its own language", async () => {
    const { body } = await s.request<CardsAnswer>("GET", "/api/cards");
    const card = (n: string) => body.cards.find((c) => c.noteId === n)!;
    expect(card(id(1))).toMatchObject({
      prompt: "Why not Postgres?",
      title: "Use SQLite",
      bullets: ["one file"],
      project: "inbox",
      type: "decision",
    });
    expect(card(id(2)).prompt).toBe("「同步时丢失日志」的原因是什么，怎么解决的？");
    expect(card(id(6)).prompt).toBe('What was decided about "Newer take"?');
    expect(card(id(1)).schedule).toMatchObject({ intervalDays: 0, easeFactor: 2.5 });
  });
});

describe("POST /api/cards/{noteId}/review", () => {
  it("appends the review to this device's log and schedules the card by SM-2", async () => {
    const res = await s.request<{ schedule: Card["schedule"] }>("POST", `/api/cards/${REVIEWED.x}/review`, { rating: "hard" });
    expect(res.status).toBe(200);
    // good (10 days ago) then hard today: second success, six days, ease 2.36.
    expect(res.body.schedule).toMatchObject({ repetitions: 2, intervalDays: 6, easeFactor: 2.36 });
    const config = JSON.parse(readFileSync(join(s.configHome, "sorvanta", "config.json"), "utf8")) as { deviceId: string };
    const log = join(s.vault, ".sorvanta", "cards", `reviews-${config.deviceId}.jsonl`);
    const lines = readFileSync(log, "utf8")
      .trim()
      .split("\n")
      .map((l) => JSON.parse(l) as { noteId: string; rating: string });
    expect(lines).toEqual([expect.objectContaining({ noteId: REVIEWED.x, rating: "hard" })]);

    await s.request("POST", `/api/cards/${id(1)}/review`, { rating: "again" });
    expect(readdirSync(join(s.vault, ".sorvanta", "cards")).sort()).toEqual([`reviews-${config.deviceId}.jsonl`, "reviews-phone.jsonl"]);
    const { body } = await s.request<CardsAnswer>("GET", "/api/cards");
    const ids = body.cards.map((c) => c.noteId);
    expect(ids).not.toContain(REVIEWED.x);
    expect(ids).not.toContain(id(1)); // "again" brings it back tomorrow
    // One new card was taken in today, so 19 more may come.
    expect(body.stats).toMatchObject({ reviewedToday: 2, dueToday: 2 + 19 });
  });

  it.each([
    ["an unknown note", id(0xfff), { rating: "good" }, 404],
    ["a malformed id", "..%2Fx", { rating: "good" }, 404],
    ["an unknown grade", id(3), { rating: "great" }, 400],
    ["a missing grade", id(3), {}, 400],
    ["an archived note", id(7), { rating: "good" }, 400],
    ["a superseded note", id(5), { rating: "good" }, 400],
  ])("refuses a review of %s with {error, hint} and writes nothing", async (_name, noteId, body, status) => {
    const logs = () =>
      readdirSync(join(s.vault, ".sorvanta", "cards"))
        .map((f) => readFileSync(join(s.vault, ".sorvanta", "cards", f), "utf8"))
        .join("");
    const before = logs();
    const res = await s.request<{ error: string; hint: string }>("POST", `/api/cards/${noteId}/review`, body);
    expect(res.status).toBe(status);
    expect(res.body.error).toBeTruthy();
    expect(res.body.hint.length).toBeGreaterThan(10);
    expect(logs()).toBe(before);
  });

  it("keeps the device id across reviews: one log file per device", async () => {
    await s.request("POST", `/api/cards/${id(3)}/review`, { rating: "easy" });
    const files = readdirSync(join(s.vault, ".sorvanta", "cards"));
    expect(files.filter((f) => f !== "reviews-phone.jsonl")).toHaveLength(1);
    expect(existsSync(join(s.vault, ".sorvanta", "cards", "reviews-phone.jsonl"))).toBe(true);
  });
});
