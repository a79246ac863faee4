// Fitting FSRS to a vault's reviews over HTTP: the defaults until there are enough reviews, a fit in
// the background, kept in the cache folder, rebuilt alike from the logs when that file is gone, and
// the prediction scores of both schedulers over the same reviews.
import { readdirSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { afterAll, describe, expect, it, vi } from "vitest";
import type { RecallAccuracyAnswer, SchedulerAnswer } from "@sorvanta/contract/cardRecords";
import { FSRS_DEFAULT_W, fsrsAlgorithm } from "../../src/cards/fsrsSchedule";
import { applyGrade, NEW_SCHEDULE, type Grade, type Schedule } from "../../src/cards/sm2";
import { addDays } from "../../src/vault/clock";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";
import { writeVaultFile } from "../helpers/noteFiles";

// A learner who forgets faster than FSRS's defaults expect, reviewing under SM-2 every day.
const truth = fsrsAlgorithm(
  FSRS_DEFAULT_W.map((x, i) => (i <= 3 ? x * 0.5 : i === 20 ? 0.4 : x)),
  0.9,
);

function simulatedLogs(cards: number, days: number): Record<string, string[]> {
  let seed = 7;
  const random = () => (seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0) / 2 ** 32;
  const start = "2025-01-01";
  const sm2 = new Map<number, Schedule>();
  const memory = new Map<number, { stability: number; difficulty: number }>();
  const logs: Record<string, string[]> = { laptop: [], phone: [] };
  for (let d = 0; d < days; d++) {
    const day = addDays(start, d);
    for (let c = 0; c < cards; c++) {
      const before = sm2.get(c) ?? NEW_SCHEDULE;
      if (before.dueDay !== null ? before.dueDay > day : c > d * 4) continue; // four new cards a day
      const mem = memory.get(c);
      const elapsed = before.lastReviewDay ? d - Math.round((Date.parse(before.lastReviewDay) - Date.parse(start)) / 86_400_000) : 0;
      const r = mem ? truth.forgetting_curve(elapsed, mem.stability) : 0.5;
      const grade: Grade = random() < r ? (random() < 0.2 ? "hard" : "good") : "again";
      const rating = { again: 1, hard: 2, good: 3, easy: 4 }[grade];
      memory.set(c, truth.next_state(mem ?? null, elapsed, rating));
      sm2.set(c, applyGrade(before, grade, day));
      const device = c % 2 ? "phone" : "laptop";
      logs[device].push(
        JSON.stringify({
          at: `${day}T0${c % 10}:00:00.000Z`,
          day,
          noteId: `20250101-${c.toString(16).padStart(6, "0")}`,
          rating: grade,
          device,
        }),
      );
    }
  }
  return logs;
}

const vault = join(tempDir(), "vault");
const configHome = tempDir("sorvanta-config-");
const logs = simulatedLogs(80, 240);
const total = logs.laptop.length + logs.phone.length;
for (const [device, lines] of Object.entries(logs))
  writeVaultFile(vault, `.sorvanta/cards/reviews-${device}.jsonl`, lines.join("\n") + "\n");
const cacheDir = join(configHome, "cache", "sorvanta");
const servers: RunningServer[] = [];
afterAll(async () => {
  for (const s of servers) await s.stop();
  removeTempDirs();
});

/** Asks until the parameters in use are fitted ones (the first request starts the fit). */
async function fittedParameters(s: RunningServer): Promise<SchedulerAnswer["parameters"]> {
  let last: SchedulerAnswer["parameters"] | undefined;
  await vi.waitFor(
    async () => {
      last = (await s.request<SchedulerAnswer>("GET", "/api/cards/scheduler")).body.parameters;
      expect(last.source).toBe("fitted");
    },
    { timeout: 60_000, interval: 200 },
  );
  return last!;
}

describe("FSRS parameters fitted to the vault's reviews", () => {
  let first: SchedulerAnswer["parameters"];

  it("starts with the defaults and fits in the background, off the request, into a file in the cache folder", async () => {
    expect(total).toBeGreaterThanOrEqual(800);
    const s = await startServer({ vault, configHome });
    servers.push(s);
    const before = (await s.request<SchedulerAnswer>("GET", "/api/cards/scheduler")).body.parameters;
    expect(before).toMatchObject({ source: "default", fitting: true, reviewsNeeded: 400 });
    expect(before.w).toEqual([...FSRS_DEFAULT_W]);
    first = await fittedParameters(s);
    // Fitted on the first whole multiple of 400 reviews in replay order.
    expect(first.reviewsFitted).toBe(Math.floor(total / 400) * 400);
    expect(first.w).not.toEqual([...FSRS_DEFAULT_W]);
    const files = readdirSync(cacheDir).filter((f) => f.startsWith("fsrs-"));
    expect(files).toHaveLength(1);
    expect(JSON.parse(readFileSync(join(cacheDir, files[0]), "utf8"))).toMatchObject({ count: first.reviewsFitted, w: first.w });
    // Nothing derived goes into the vault.
    expect(readdirSync(join(vault, ".sorvanta/cards")).sort()).toEqual(["reviews-laptop.jsonl", "reviews-phone.jsonl"]);
  });

  it("scores both schedulers on the same reviews; the fitted FSRS predicts this learner better than SM-2", async () => {
    const { body } = await servers[0].request<RecallAccuracyAnswer>("GET", "/api/cards/accuracy");
    const [sm2, fsrs] = body.scores;
    expect([sm2.scheduler, fsrs.scheduler]).toEqual(["sm2", "fsrs"]);
    // Every review but each card's first is predicted.
    expect(sm2.reviews).toBe(total - 80);
    expect(fsrs.reviews).toBe(total - 80);
    for (const score of body.scores) expect(score.bins.reduce((n, b) => n + b.reviews, 0)).toBe(score.reviews);
    expect(fsrs.logLoss!).toBeLessThan(sm2.logLoss!);
    // Reviewed on the due day, SM-2 predicts 90 % every time: one bin, and the gap is 0.9 against what was recalled.
    const recalled = sm2.bins.reduce((n, b) => n + b.recalled * b.reviews, 0) / sm2.reviews;
    expect(sm2.bins.map((b) => b.from)).toEqual([0.9]);
    expect(sm2.rmseBins!).toBeCloseTo(Math.abs(0.9 - recalled), 6);
    expect(body.parameters.source).toBe("fitted");
  });

  it("rebuilds the same parameters from the logs when the derived file is gone", async () => {
    await servers[0].stop();
    for (const f of readdirSync(cacheDir)) if (f.startsWith("fsrs-")) rmSync(join(cacheDir, f));
    const s = await startServer({ vault, configHome });
    servers.push(s);
    expect((await s.request<SchedulerAnswer>("GET", "/api/cards/scheduler")).body.parameters.source).toBe("default");
    expect(await fittedParameters(s)).toEqual(first);
  });
});
