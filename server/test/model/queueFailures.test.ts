// A run of the model queue that fails reports it: with nothing done the call fails with the
// model's error; with some done it says how many failed and why.
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startModelStandIn, type ModelStandIn } from "../helpers/modelStandIn";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

interface Boot {
  queue: Array<{ path: string; error?: string }>;
  proposals: unknown[];
}
interface Run {
  processed?: number;
  failed?: number;
  error?: string;
  hint?: string;
}

let model: ModelStandIn;
let s: RunningServer;
const boot = async () => (await s.request<Boot>("GET", "/api/bootstrap")).body;
const runQueue = () => s.request<Run>("POST", "/api/queue/run");

beforeAll(async () => {
  model = await startModelStandIn();
  s = await startServer({ vault: join(tempDir(), "vault"), env: { SORVANTA_MODEL_TIMEOUT_MS: "1500" } });
  for (const title of ["Importer drops last row", "Cache never expires"]) {
    expect((await s.request("POST", "/api/notes", { type: "bug", title, conclusion: "Off by one." })).status).toBe(201);
  }
  expect((await s.request("PUT", "/api/config", { llm: { enabled: true, baseUrl: model.baseUrl, model: "tiny" } })).status).toBe(200);
});
afterAll(async () => {
  await s.stop();
  await model.close();
  removeTempDirs();
});

describe("a queue run that fails", () => {
  it("with nothing done, fails with the reason the model's answer could not be used", async () => {
    await expect.poll(async () => (await boot()).queue.length).toBe(2);
    model.reply = "Why? ".repeat(60);
    const res = await runQueue();
    expect(res.status).toBe(502);
    expect(res.body).toMatchObject({ error: "model answer unusable", hint: expect.stringMatching(/longer than 200 characters/) });
    const b = await boot();
    expect(b.proposals).toEqual([]);
    expect(b.queue[0].error).toMatch(/longer than 200 characters/);
  });

  it("with one done and the next failing, answers both counts and the model's error", async () => {
    model.reply = "Why does it break?";
    model.script = ["ok", "fail"];
    const res = await runQueue();
    expect(res.status).toBe(200);
    expect(res.body).toEqual({ processed: 1, failed: 1, error: expect.stringMatching(/answered 500/) });
    expect((await boot()).proposals).toHaveLength(1);
  });
});
