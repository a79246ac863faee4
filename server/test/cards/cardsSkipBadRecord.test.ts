// One card's damaged review record must not take the whole card list down with it.
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";
import { localDayAgo, writeNotes, writeVaultFile } from "../helpers/noteFiles";

const id = (n: number) => `20250301-${n.toString(16).padStart(6, "0")}`;
const vault = join(tempDir(), "vault");
writeNotes(vault, [
  { id: id(1), daysAgo: 30, title: "Healthy card" },
  { id: id(2), daysAgo: 30, title: "Card with a damaged log line" },
  { id: id(3), daysAgo: 30, type: "todo", title: "Buy milk", conclusion: "" },
  { id: id(4), daysAgo: 30, type: "todo", title: "Renew the certificate", conclusion: "Before it lapses in May" },
]);

const line = (noteId: string, day: string, rating = "good") =>
  JSON.stringify({ at: `${localDayAgo(5)}T12:00:00.000Z`, day, noteId, rating, device: "laptop" });
writeVaultFile(
  vault,
  ".sorvanta/cards/reviews-laptop.jsonl",
  // The second line names a day that is no date at all (a hand edit, a bad merge).
  [line(id(1), localDayAgo(5)), line(id(2), "2025-13-45"), line(id(2), localDayAgo(5), "again")].join("\n") + "\n",
);

const s = serverForFile({ vault });

interface CardsAnswer {
  cards: Array<{ noteId: string; schedule: { intervalDays: number; dueDay: string | null } }>;
}

describe("GET /api/cards with a damaged review record", () => {
  it("still answers, leaving out the impossible review, and logs what it skipped", async () => {
    const res = await s.request<CardsAnswer>("GET", "/api/cards");
    expect(res.status).toBe(200);
    const damaged = res.body.cards.find((c) => c.noteId === id(2));
    // The valid "again" review five days ago still counts: due four days ago.
    expect(damaged?.schedule).toMatchObject({ intervalDays: 1, dueDay: localDayAgo(4) });
    expect(s.stderr()).toContain("2025-13-45");
  });

  it("reviews the damaged card like any other", async () => {
    const res = await s.request<{ schedule: { repetitions: number } }>("POST", `/api/cards/${id(2)}/review`, { rating: "good" });
    expect(res.status).toBe(200);
    expect(res.body.schedule.repetitions).toBe(1);
  });
});

describe("to-do notes", () => {
  it("are not recall cards, with or without a conclusion", async () => {
    const { body } = await s.request<CardsAnswer>("GET", "/api/cards");
    const ids = body.cards.map((c) => c.noteId);
    expect(ids).toContain(id(1));
    expect(ids).not.toContain(id(3));
    expect(ids).not.toContain(id(4));
    const res = await s.request<{ hint: string }>("POST", `/api/cards/${id(4)}/review`, { rating: "good" });
    expect(res.status).toBe(400);
    expect(res.body.hint).toMatch(/to-do/);
  });
});
