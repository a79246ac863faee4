// The model channel against a stand-in OpenAI-compatible server on 127.0.0.1.
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startModelStandIn, type ModelStandIn } from "../helpers/modelStandIn";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

interface Task {
  id: string;
  kind: string;
  path: string;
  error?: string;
}
interface Boot {
  config: { llm: Record<string, unknown> };
  queue: Task[];
  proposals: Array<{ id: string; author: string; summary: string }>;
}

let model: ModelStandIn;
let s: RunningServer;
const configHome = tempDir("sorvanta-config-");
const vault = join(tempDir(), "vault");
const env = { SORVANTA_MODEL_TIMEOUT_MS: "1500" };

const boot = async () => (await s.request<Boot>("GET", "/api/bootstrap")).body;
const saveLlm = (llm: Record<string, unknown>) => s.request<{ llm: Record<string, unknown>; hint?: string }>("PUT", "/api/config", { llm });
let notePath = "";
const runQueue = () => s.request<{ processed?: number; error?: string; hint?: string }>("POST", "/api/queue/run");
const stored = () => JSON.parse(readFileSync(join(configHome, "sorvanta/config.json"), "utf8")) as { llm: Record<string, unknown> };

beforeAll(async () => {
  model = await startModelStandIn();
  s = await startServer({ vault, configHome, env });
  const note = await s.request<{ relPath: string }>("POST", "/api/notes", {
    type: "bug",
    title: "Importer drops last row",
    conclusion: "Off by one in the loop.",
  });
  expect(note.status).toBe(201);
  notePath = note.body.relPath;
});
afterAll(async () => {
  await s.stop();
  await model.close();
  removeTempDirs();
});

describe("model settings", () => {
  it("starts from an empty record that the page can fill in", async () => {
    expect((await boot()).config.llm).toEqual({ enabled: false, baseUrl: "", model: "", apiKey: "", cloudConsent: false });
  });

  it("stores the key outside the vault, shows it masked, keeps it on a masked save and clears it on an empty one", async () => {
    const saved = await saveLlm({
      enabled: false,
      baseUrl: model.baseUrl,
      model: "tiny",
      apiKey: "sk-secret-1",
      cloudConsent: false,
      custom: 7,
    });
    expect(saved.status).toBe(200);
    const shown = (await boot()).config.llm;
    expect(shown).toMatchObject({ baseUrl: model.baseUrl, model: "tiny", custom: 7 });
    expect(shown.apiKey).not.toContain("sk-secret");
    expect(statSync(join(configHome, "sorvanta/config.json")).mode & 0o777).toBe(0o600);
    expect(JSON.stringify(await boot())).not.toContain("sk-secret-1");

    await saveLlm({ ...shown, model: "tiny2" });
    expect(stored().llm).toMatchObject({ apiKey: "sk-secret-1", model: "tiny2", custom: 7 });
    await saveLlm({ ...shown, apiKey: "" });
    expect(stored().llm.apiKey).toBeUndefined();
    expect(readFileSync(join(vault, ".gitignore"), "utf8") + JSON.stringify((await boot()).config)).not.toContain("sk-secret");
  });

  it("refuses a Base URL that is not http or https and keeps what was stored", async () => {
    const before = stored();
    const res = await saveLlm({ baseUrl: "file:///etc/passwd", model: "x" });
    expect(res.status).toBe(400);
    expect(res.body.hint).toMatch(/http/);
    expect(stored()).toEqual(before);
  });
});

describe("the queue", () => {
  it("lists the chores that wait: a recall question for the note without one", async () => {
    const queue = (await boot()).queue;
    expect(queue).toEqual([expect.objectContaining({ kind: "cue", path: expect.stringMatching(/^projects\/inbox\/notes\/.*\.md$/) })]);
  });

  it("sends nothing while the channel is off", async () => {
    await saveLlm({ enabled: false, baseUrl: model.baseUrl, model: "tiny", apiKey: "" });
    const res = await runQueue();
    expect(res.status).toBe(400);
    expect(model.requests).toHaveLength(0);
  });

  it.each([
    ["a 500", "fail", 502, /answered 500/],
    ["a timeout", "hang", 504, /did not answer within/],
  ] as const)("keeps the task queued with its error after %s", async (_name, mode, status, hint) => {
    await saveLlm({ enabled: true, baseUrl: model.baseUrl, model: "tiny", apiKey: "" });
    model.mode = mode;
    const seen = model.requests.length;
    const res = await runQueue();
    expect(res.status).toBe(status);
    expect(model.requests.length).toBe(seen + 1);
    const [task] = (await boot()).queue;
    expect(task.error).toMatch(hint);
    expect((await boot()).proposals).toEqual([]);
  });

  it("answers an unreachable model with a hint and changes nothing", async () => {
    await saveLlm({ enabled: true, baseUrl: "http://127.0.0.1:9/v1", model: "tiny" });
    const res = await s.request<{ error: string; hint: string }>("POST", "/api/queue/run");
    expect(res.status).toBe(502);
    expect(res.body.hint).toMatch(/Could not reach the model server/);
    expect((await boot()).proposals).toEqual([]);
  });

  it("survives a restart", async () => {
    await s.stop();
    s = await startServer({ vault, configHome, env });
    const [task] = (await boot()).queue;
    expect(task).toMatchObject({ kind: "cue", error: expect.stringMatching(/model server/) });
  });

  it("sends the OpenAI request shape, the key only when set, and turns the answer into a proposal by the model", async () => {
    model.mode = "ok";
    await saveLlm({ enabled: true, baseUrl: model.baseUrl, model: "tiny", apiKey: "sk-live" });
    const seen = model.requests.length;
    const res = await runQueue();
    expect(res.status, JSON.stringify(res.body)).toBe(200);
    expect(res.body.processed).toBe(1);
    const request = model.requests[seen];
    expect(request).toMatchObject({ method: "POST", path: "/v1/chat/completions", body: { model: "tiny", stream: false } });
    expect(request.headers.authorization).toBe("Bearer sk-live");
    expect(request.body.messages?.map((m) => m.role)).toEqual(["system", "user"]);
    expect(request.body.messages?.[1].content).toContain("Importer drops last row");

    const b = await boot();
    expect(b.queue).toEqual([]);
    expect(b.proposals).toEqual([expect.objectContaining({ author: "tiny", summary: expect.stringContaining("recall question") })]);
    // Nothing is written into the note itself until the user approves.
    expect(readFileSync(join(vault, notePath), "utf8")).not.toContain("cue:");

    // Without a key, no Authorization header at all.
    await saveLlm({ enabled: true, baseUrl: model.baseUrl, model: "tiny", apiKey: "" });
    await s.request("POST", "/api/notes", { type: "idea", title: "Second", conclusion: "Another one." });
    await expect.poll(async () => (await boot()).queue.length).toBe(1);
    await runQueue();
    expect(model.requests.at(-1)!.headers.authorization).toBeUndefined();
  });

  it("offers a summary for a saved weekly report and proposes it under the report's heading", async () => {
    const report = "work/weekly-2026-W50.md";
    writeFileSync(join(vault, report), "# Weekly report 2026-W50\n\n## Notes\n- shipped the importer fix\n");
    await expect.poll(async () => (await boot()).queue.map((t) => t.kind), { timeout: 20_000 }).toContain("weekly-summary");
    model.reply = "A calm week: the importer fix shipped.";
    const res = await runQueue();
    expect(res.status).toBe(200);
    const proposal = (await boot()).proposals.find((p) => p.summary.includes(report));
    expect(proposal).toMatchObject({ author: "tiny", summary: expect.stringContaining("summary for the weekly report") });
  });
});
