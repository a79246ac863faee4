// The scheduler setting over HTTP: switching between SM-2 and FSRS replays the same logs, another
// device's change synced in is followed, and bad settings are refused without a write.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { CardsAnswer, SchedulerAnswer } from "@sorvanta/contract/cardRecords";
import { applyFsrsGrade, FSRS_DEFAULT_W, fsrsAlgorithm } from "../../src/cards/fsrsSchedule";
import { parseReviewLog, replayReviews, type ReviewEntry } from "../../src/cards/reviewLog";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";
import { localDayAgo, writeNotes, writeVaultFile } from "../helpers/noteFiles";

const id = (n: number) => `20250201-${n.toString(16).padStart(6, "0")}`;
const vault = join(tempDir(), "vault");
writeNotes(
  vault,
  Array.from({ length: 6 }, (_, i) => ({ id: id(i + 1), daysAgo: 90, title: `Card ${i + 1}`, conclusion: `Answer ${i + 1}` })),
);

// Two devices' logs, synced in: cards 1–5 reviewed over the last two months, card 6 never.
const line = (device: string, noteId: string, daysAgo: number, rating: string) =>
  JSON.stringify({ at: `${localDayAgo(daysAgo)}T12:00:00.000Z`, day: localDayAgo(daysAgo), noteId, rating, device });
writeVaultFile(
  vault,
  ".sorvanta/cards/reviews-phone.jsonl",
  [
    line("phone", id(1), 60, "good"),
    line("phone", id(2), 40, "good"),
    line("phone", id(3), 30, "hard"),
    line("phone", id(1), 20, "good"),
  ].join("\n") + "\n",
);
writeVaultFile(
  vault,
  ".sorvanta/cards/reviews-laptop.jsonl",
  [
    line("laptop", id(1), 59, "good"),
    line("laptop", id(2), 8, "again"),
    line("laptop", id(4), 3, "easy"),
    line("laptop", id(5), 1, "good"),
  ].join("\n") + "\n",
);

const s = serverForFile({ vault });
const cardsDir = () => join(s.vault, ".sorvanta", "cards");

/** Every device's reviews, as the files on disk hold them now. */
function reviewsOnDisk(): ReviewEntry[] {
  return readdirSync(cardsDir())
    .filter((f) => f.startsWith("reviews-"))
    .flatMap((f) => parseReviewLog(readFileSync(join(cardsDir(), f), "utf8"), f.slice(8, -6)));
}

describe("choosing the scheduler", () => {
  it("replays the same logs with either scheduler; switching back gives the very schedule of before", async () => {
    const sm2 = (await s.request<CardsAnswer>("GET", "/api/cards")).body;
    expect(sm2.setting).toEqual({ scheduler: "sm2", desiredRetention: 0.9 });
    expect(sm2.cards.every((c) => c.scheduler === "sm2")).toBe(true);

    const put = await s.request<SchedulerAnswer>("PUT", "/api/cards/scheduler", { scheduler: "fsrs" });
    expect(put.status).toBe(200);
    expect(put.body.setting).toEqual({ scheduler: "fsrs", desiredRetention: 0.9 });
    expect(put.body.parameters).toMatchObject({ source: "default", reviewsFitted: 0, reviewsNeeded: 400 });

    const fsrs = (await s.request<CardsAnswer>("GET", "/api/cards")).body;
    expect(fsrs.cards.every((c) => c.scheduler === "fsrs")).toBe(true);
    // Each reviewed card's schedule is the FSRS replay of both devices' logs.
    const algorithm = fsrsAlgorithm(FSRS_DEFAULT_W, 0.9);
    const expected = replayReviews(reviewsOnDisk(), (b, g, d) => applyFsrsGrade(algorithm, b, g, d)).schedules;
    const reviewed = fsrs.cards.filter((c) => !c.isNew);
    expect(reviewed.length).toBeGreaterThan(0);
    for (const card of reviewed) expect(card.schedule).toEqual(expected.get(card.noteId));
    expect(reviewed[0].schedule.stability).toBeGreaterThan(0);

    await s.request("PUT", "/api/cards/scheduler", { scheduler: "sm2" });
    expect((await s.request<CardsAnswer>("GET", "/api/cards")).body).toEqual(sm2);
    await s.request("PUT", "/api/cards/scheduler", { scheduler: "fsrs" });
    expect((await s.request<CardsAnswer>("GET", "/api/cards")).body).toEqual(fsrs);
  });

  it("keeps reviews made under FSRS in the same log, so SM-2 counts them after switching back", async () => {
    await s.request("PUT", "/api/cards/scheduler", { scheduler: "fsrs", desiredRetention: 0.85 });
    const review = await s.request<{ schedule: { stability?: number } }>("POST", `/api/cards/${id(6)}/review`, { rating: "good" });
    expect(review.body.schedule.stability).toBeGreaterThan(0);
    await s.request("PUT", "/api/cards/scheduler", { scheduler: "sm2" });
    const sm2Replay = replayReviews(reviewsOnDisk()).schedules;
    expect(sm2Replay.get(id(6))).toMatchObject({ repetitions: 1, intervalDays: 1 });
    const { body } = await s.request<CardsAnswer>("GET", "/api/cards");
    for (const card of body.cards.filter((c) => !c.isNew)) expect(card.schedule).toEqual(sm2Replay.get(card.noteId));
    expect(body.stats.reviewedToday).toBe(1);
  });

  it("follows a later change made on another device and synced in", async () => {
    const mine = readdirSync(cardsDir()).filter((f) => f.startsWith("scheduler-"));
    expect(mine).toHaveLength(1); // this device's changes, one file, one line each
    expect(readFileSync(join(cardsDir(), mine[0]), "utf8").trim().split("\n")).toHaveLength(5);
    const later = new Date(Date.now() + 60_000).toISOString();
    writeVaultFile(
      s.vault,
      ".sorvanta/cards/scheduler-phone.jsonl",
      JSON.stringify({ at: later, scheduler: "fsrs", desiredRetention: 0.8 }) + "\n",
    );
    expect((await s.request<SchedulerAnswer>("GET", "/api/cards/scheduler")).body.setting).toEqual({
      scheduler: "fsrs",
      desiredRetention: 0.8,
    });
    expect((await s.request<CardsAnswer>("GET", "/api/cards")).body.cards.every((c) => c.scheduler === "fsrs")).toBe(true);
  });

  it.each([
    ["an unknown scheduler", { scheduler: "leitner" }],
    ["a retention of 1", { scheduler: "fsrs", desiredRetention: 1 }],
    ["a retention given as text", { desiredRetention: "0.9" }],
  ])("refuses %s with {error, hint} and writes nothing", async (_name, body) => {
    const files = () => readdirSync(cardsDir()).map((f) => readFileSync(join(cardsDir(), f), "utf8"));
    const before = files();
    const res = await s.request<{ error: string; hint: string }>("PUT", "/api/cards/scheduler", body);
    expect(res.status).toBe(400);
    expect(res.body.hint.length).toBeGreaterThan(10);
    expect(files()).toEqual(before);
  });
});
