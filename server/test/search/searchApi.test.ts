// GET /api/search through the real server on a seeded temporary vault.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { createdDaysAgo, fixtureNotes } from "./fixtureNotes";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { noteFileText, seedVault } from "./seedVault";
import { subscribeEvents } from "../helpers/eventStream";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";
import type { SearchHit } from "../../src/search/types";

describe("GET /api/search", () => {
  let server: RunningServer;
  let ids: Map<string, string>;
  const vid = (short: string): string => ids.get(short) as string;

  beforeAll(async () => {
    const vault = `${tempDir()}/vault`;
    ids = seedVault(vault, fixtureNotes(new Date()));
    server = await startServer({ vault });
  });
  afterAll(async () => {
    await server?.stop();
    removeTempDirs();
  });

  const search = async (query: string) => {
    const res = await server.request<SearchHit[]>("GET", `/api/search?${query}`);
    expect(res.status).toBe(200);
    return res.body;
  };

  it("answers words in form encoding with hits carrying what the page shows", async () => {
    const hits = await search("q=memory+leak+websocket");
    expect(hits[0]).toMatchObject({
      id: vid("n17"),
      type: "bug",
      project: "webapp",
      created: createdDaysAgo(35, new Date()),
      matchSource: "title",
      title: "Memory leak in websocket reconnect",
      conclusion: "Listeners were added on every reconnect; old ones are removed first now.",
    });
    expect(hits[0].score).toBeGreaterThan(0);
  });

  it.each([
    ["q=concurrent+write+data+loss&type=bug", ["n01"]],
    [`q=${encodeURIComponent("死锁")}`, ["n24"]],
    [`q=${encodeURIComponent("warmup 发散实验")}`, ["n05", "n04"]],
    ["project=webapp&type=bug", ["n17", "n08"].sort()],
    ["agent=codex&q=training", ["n15"]],
    ["commit=9f8e", ["n07"]],
    ["q=zzqx", []],
  ])("%s", async (query, expected) => {
    const hits = (await search(query)).map((h) => h.id);
    const wanted = expected.map(vid);
    if (query.startsWith("project=")) expect(hits.sort()).toEqual(wanted.sort());
    else expect(hits.slice(0, wanted.length)).toEqual(wanted);
  });

  it('lists the newest notes for a bare "?"', async () => {
    const hits = await search("");
    expect(hits).toHaveLength(32);
    expect(
      hits
        .map((h) => h.id)
        .slice(0, 2)
        .sort(),
    ).toEqual([vid("n07"), vid("n25")].sort());
    expect(hits.every((h) => h.score === 0)).toBe(true);
  });

  it("finds a note created through the API and forgets a deleted one", async () => {
    const created = await server.request<{ id: string }>("POST", "/api/notes", {
      project: "inbox",
      type: "idea",
      title: "Quokka naming scheme",
      conclusion: "Name build agents after marsupials.",
      bullets: [],
    });
    expect(created.status).toBe(201);
    expect((await search("q=quokka")).map((h) => h.id)).toEqual([created.body.id]);

    expect((await server.request("DELETE", `/api/notes/${created.body.id}`)).status).toBeLessThan(300);
    expect(await search("q=quokka")).toEqual([]);
  });

  it("finds a note an agent wrote straight into the vault", async () => {
    const id = "20250101-abcdef";
    const note = { ...fixtureNotes(new Date())[0], id, project: "inbox", title: "Wombat cache warmer", tags: [] };
    const rel = `projects/inbox/notes/${id}.md`;
    const events = await subscribeEvents(server.port);
    try {
      // The change is announced once the index holds it.
      const seen = events.waitFor((files) => files.includes(rel), 60_000);
      writeFileSync(join(server.vault, rel), noteFileText(note));
      await seen;
    } finally {
      events.close();
    }
    expect((await search("q=wombat")).map((h) => h.id)).toEqual([id]);
  });

  it("refuses an overlong question", async () => {
    const res = await server.request<{ error: string; hint: string }>("GET", `/api/search?q=${"a".repeat(1001)}`);
    expect(res.status).toBe(400);
    expect(res.body.hint).toMatch(/longer than 1000/);
  });
});
