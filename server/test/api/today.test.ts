import { mkdirSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serverForFile, startServer } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";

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
    expect(t).toMatchObject({
      journals: [],
      proposals: [],
      todayAgentNotes: [],
      weekly: { openTodos: [], recentNotes: [] },
      archiveCandidates: [],
      docFreshness: [],
    });
  });

  it("flags a project index that notes about code have overtaken, until it is confirmed fresh", async () => {
    // The index document is old before the server starts, so the index reads its date at load and
    // nothing waits for the watcher to notice a changed modification time.
    const vault = join(tempDir(), "vault");
    mkdirSync(join(vault, "projects/api/notes"), { recursive: true });
    writeFileSync(join(vault, "projects/api/_index.md"), "# api\n\nStatus: retries in review.\n");
    const old = new Date(Date.now() - 10 * 86_400_000);
    utimesSync(join(vault, "projects/api/_index.md"), old, old);
    const own = await startServer({ vault });
    try {
      const ownToday = async () => (await own.request<Today>("GET", "/api/today")).body;
      expect((await ownToday()).docFreshness).toEqual([]);
      const note = await own.request("POST", "/api/notes", {
        project: "api",
        type: "bug",
        title: "Retry storm",
        conclusion: "Backoff was missing",
        commit: "abc1234",
      });
      expect(note.status).toBe(201);
      expect((await ownToday()).docFreshness.find((f) => f.docPath === "projects/api/_index.md")).toMatchObject({
        possiblyStale: true,
        dirtyCodeTouch: true,
        reason: expect.stringMatching(/1 note since .* 10 days ago.*abc1234/),
      });

      expect((await own.request("POST", "/api/docs/confirm-fresh", { path: "projects/api/_index.md" })).status).toBe(200);
      expect((await ownToday()).docFreshness.some((f) => f.docPath === "projects/api/_index.md")).toBe(false);
      expect((await own.request("POST", "/api/docs/confirm-fresh", { path: "projects/none/_index.md" })).status).toBe(404);
    } finally {
      await own.stop();
    }
  });
});
