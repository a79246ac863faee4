// The first start of a vault without a start-up cache: from the moment the server listens it
// answers GET /api/startup (indexed n of N) while every other request waits for the index.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { StartupProgress } from "@sorvanta/contract/startupRecords";
// @ts-expect-error the generator is plain JavaScript
import { generateVault } from "../../../bench/lib/gen-vault.mjs";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

const NOTES = 4000;
let s: RunningServer;
const readings: StartupProgress[] = [];
let bootstrapStatus = 0;
let readingsBeforeBootstrap = 0;

beforeAll(async () => {
  const vault = join(tempDir("sv-startup-"), "vault");
  mkdirSync(vault);
  generateVault(vault, { notes: NOTES, days: 30, projects: 3, git: false });
  s = await startServer({ vault });
  // The window's first page: bootstrap, and the progress asked again and again until it is in.
  let answered = false;
  const bootstrap = s.request("GET", "/api/bootstrap").then((res) => {
    bootstrapStatus = res.status;
    readingsBeforeBootstrap = readings.length;
    answered = true;
  });
  while (!answered) {
    const res = await s.request<StartupProgress>("GET", "/api/startup");
    expect(res.status).toBe(200);
    readings.push(res.body);
  }
  await bootstrap;
});
afterAll(async () => {
  await s?.stop();
  removeTempDirs();
});

describe("GET /api/startup on a first start", () => {
  it("counts the files read while the other requests wait, then says ready", async () => {
    expect(bootstrapStatus).toBe(200);
    const loading = readings.slice(0, readingsBeforeBootstrap).filter((r) => !r.ready);
    expect(loading.length).toBeGreaterThan(0);
    for (const r of loading) {
      expect(r.total).toBeGreaterThanOrEqual(NOTES);
      expect(r.indexed).toBeLessThanOrEqual(r.total);
    }
    // The count only grows.
    const counts = loading.map((r) => r.indexed);
    expect(counts).toEqual([...counts].sort((a, b) => a - b));

    const done = await s.request<StartupProgress>("GET", "/api/startup");
    expect(done.body.ready).toBe(true);
    expect(done.body.indexed).toBe(done.body.total);
    expect(done.body.total).toBe(loading[0].total);
  });

  it("refuses a foreign Host", async () => {
    const res = await s.rawRequest("GET", "/api/startup", { host: "evil.example:80" });
    expect(res.status).toBe(403);
    expect(JSON.parse(res.body)).toMatchObject({ error: "host refused" });
  });
});
