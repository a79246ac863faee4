import { utimesSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serverForFile } from "../helpers/startServer";

interface Freshness {
  docPath: string;
  reason: string;
  dirtyCodeTouch: boolean;
  possiblyStale: boolean;
}
interface Today {
  date: string;
  journals: unknown[];
  proposals: unknown[];
  todayAgentNotes: unknown[];
  weekly: { openTodos: unknown[]; recentNotes: unknown[] };
  archiveCandidates: unknown[];
  docFreshness: Freshness[];
}

const s = serverForFile();

const today = async () => (await s.request<Today>("GET", "/api/today")).body;

describe("GET /api/today", () => {
  it("answers every list of the record on a new vault, with today's local date", async () => {
    const t = await today();
    expect(t.date).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    const d = new Date();
    expect(t.date).toBe(`${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`);
    expect(t).toMatchObject({ journals: [], proposals: [], todayAgentNotes: [], weekly: { openTodos: [], recentNotes: [] }, archiveCandidates: [], docFreshness: [] });
  });

  it("flags a project index that notes about code have overtaken, until it is confirmed fresh", async () => {
    await s.request("POST", "/api/projects/create", { name: "api" });
    const old = new Date(Date.now() - 10 * 86_400_000);
    utimesSync(join(s.vault, "projects/api/_index.md"), old, old);
    const note = await s.request("POST", "/api/notes", { project: "api", type: "bug", title: "Retry storm", conclusion: "Backoff was missing" });
    expect(note.status).toBe(201);
    await expect.poll(async () => (await today()).docFreshness.find((f) => f.docPath === "projects/api/_index.md"), { timeout: 5000 }).toMatchObject({
      possiblyStale: true,
      dirtyCodeTouch: false,
      reason: expect.stringContaining("1 note"),
    });

    expect((await s.request("POST", "/api/docs/confirm-fresh", { path: "projects/api/_index.md" })).status).toBe(200);
    expect((await today()).docFreshness.some((f) => f.docPath === "projects/api/_index.md")).toBe(false);
    expect((await s.request("POST", "/api/docs/confirm-fresh", { path: "projects/none/_index.md" })).status).toBe(404);
  });
});
