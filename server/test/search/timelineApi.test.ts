// GET /api/timeline through the real server on a seeded temporary vault.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { addDays, localDay } from "../../src/search/localDay";
import type { TimelineData } from "../../src/timeline/types";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";
import { fixtureNotes } from "./fixtureNotes";
import { seedVault } from "./seedVault";

const now = new Date();
const day = (daysAgo: number): string => localDay(addDays(now, -daysAgo));

describe("GET /api/timeline", () => {
  let server: RunningServer;
  let ids: Map<string, string>;
  const vid = (short: string): string => ids.get(short) as string;

  beforeAll(async () => {
    const vault = `${tempDir()}/vault`;
    ids = seedVault(vault, fixtureNotes(now), {
      [day(0)]: ["- 09:00 · [ingest] started the backfill", "- 11:30 🐞 [trainer] NaN again — @claude-code"],
      [day(1)]: ["- 08:15 ⚖️ [webapp] chose React Query"],
      [day(130)]: ["- 10:00 · [infra] long ago"],
    });
    server = await startServer({ vault });
  });
  afterAll(async () => {
    await server?.stop();
    removeTempDirs();
  });

  const timeline = async (query = "") => {
    const res = await server.request<TimelineData>("GET", `/api/timeline?${query}`);
    expect(res.status).toBe(200);
    return res.body;
  };

  it("counts the last 112 days and lists notes and lines newest first", async () => {
    const data = await timeline();
    expect(data.heatmap[day(0)]).toBe(4);
    expect(data.heatmap[day(1)]).toBe(2);
    expect(data.heatmap[day(130)]).toBeUndefined();
    expect(data.notes[0]).toMatchObject({ id: vid("n25"), project: "ingest", title: "Ran the nightly ingest backfill" });
    expect(data.journals.map((j) => [j.date, j.time, j.symbol, j.project, j.text])).toEqual([
      [day(0), "11:30", "🐞", "trainer", "NaN again"],
      [day(0), "09:00", "·", "ingest", "started the backfill"],
      [day(1), "08:15", "⚖️", "webapp", "chose React Query"],
    ]);
    expect(data.facets.projects).toEqual(["infra", "ingest", "library", "trainer", "webapp"]);
    expect(data.facets.agents).toEqual(["claude-code", "codex", "cursor", "human"]);
    expect(data.facets.commits).toEqual(["9f8e7d6c5b", "a1b2c3d4e5"]);
  });

  it.each([
    [`since=${day(0)}&until=${day(0)}`, ["n25", "n07"], 2],
    ["project=trainer&type=bug", ["n07", "n24"], 1],
    ["agent=claude-code&commit=9f8e7d6c5b", ["n07"], 0],
    [`since=${day(130)}&until=${day(130)}`, [], 1],
  ])("filters by %s", async (query, notes, journals) => {
    const data = await timeline(query);
    expect(data.notes.map((n) => n.id)).toEqual(notes.map(vid));
    expect(data.journals).toHaveLength(journals);
  });

  it("refuses a day that is not YYYY-MM-DD", async () => {
    const res = await server.request<{ hint: string }>("GET", "/api/timeline?since=yesterday&until=yesterday");
    expect(res.status).toBe(400);
    expect(res.body.hint).toMatch(/YYYY-MM-DD/);
  });

  it("counts a line logged through the API", async () => {
    const before = (await timeline()).heatmap[day(0)];
    const logged = await server.request("POST", "/api/journal", { text: "one more", symbol: "·", project: "inbox" });
    expect(logged.status).toBeLessThan(300);
    expect((await timeline()).heatmap[day(0)]).toBe(before + 1);
  });
});
