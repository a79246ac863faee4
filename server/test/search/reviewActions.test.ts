// Compress and confirm-fresh on a real vault (real git, real vault index), served by the
// review and Today routes on an app of their own.
import Fastify, { type FastifyInstance } from "fastify";
import { execFileSync } from "node:child_process";
import { readFileSync, realpathSync, utimesSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { errorHandler } from "../../src/http/errorReply";
import { FRESHNESS_PATH } from "../../src/index/vaultPaths";
import { parseNote } from "../../src/notes/noteDocument";
import { reviewRoutes } from "../../src/review/reviewRoutes";
import { createServices } from "../../src/services/createServices";
import type { Services } from "../../src/services/services";
import { todayRoutes } from "../../src/today/todayRoutes";
import { docFreshness } from "../../src/today/freshness";
import { initVault } from "../../src/vault/initVault";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";
import { createdDaysAgo } from "./fixtureNotes";
import { noteFileText, notePath } from "./seedVault";
import type { SearchableNote } from "../../src/search/types";

const now = new Date();
const hourAgo = new Date(now.getTime() - 3_600_000).toISOString();

function fixture(id: string, by: string): SearchableNote {
  return {
    id,
    type: "bug",
    project: "ingest",
    by,
    title: "Lost rows under concurrent appends",
    conclusion: "Appends now take a file lock.",
    created: createdDaysAgo(1, now),
    updated: hourAgo,
    body: "",
  };
}

const AGENT_ID = "20250319-aaaaaa";
const HUMAN_ID = "20250319-bbbbbb";
const agentNote = fixture(AGENT_ID, "claude-code");
const humanNote = fixture(HUMAN_ID, "human");

const LONG_TEXT = noteFileText(agentNote).replace(
  /\n$/,
  [
    "",
    "",
    "We spent the afternoon on this before finding the cause.",
    "",
    "- Reproduced with 8 parallel writers",
    "- About 0.3% of rows went missing",
    "- flock around every append",
    "- Added a regression test",
    "",
  ].join("\n"),
);

describe("review actions", () => {
  let vault: string;
  let ctx: Services;
  let app: FastifyInstance;
  const git = (...args: string[]): string => execFileSync("git", args, { cwd: vault, encoding: "utf8" });

  beforeAll(async () => {
    vault = join(tempDir(), "vault");
    await initVault(vault);
    vault = realpathSync(vault);
    writeFileSync(join(vault, "projects/inbox/notes/.keep"), "");
    for (const note of [agentNote, humanNote]) {
      const rel = notePath(note, note.id);
      execFileSync("mkdir", ["-p", join(vault, "projects/ingest/notes")]);
      writeFileSync(join(vault, rel), noteFileText(note));
    }
    writeFileSync(join(vault, "projects/ingest/_index.md"), "# ingest\n\nStatus: collecting rows.\n");
    const tenDaysAgo = new Date(now.getTime() - 10 * 86_400_000);
    utimesSync(join(vault, "projects/ingest/_index.md"), tenDaysAgo, tenDaysAgo);
    git("add", "-A");
    git("-c", "user.name=t", "-c", "user.email=t@t", "commit", "-q", "-m", "seed");

    ctx = createServices(vault, { commitDelayMs: 20, eventWindowMs: 0, log: () => undefined });
    await ctx.index.load();
    app = Fastify();
    app.setErrorHandler(errorHandler(() => undefined));
    reviewRoutes(app, ctx);
    todayRoutes(app, ctx);
  });
  afterAll(async () => {
    await app?.close();
    removeTempDirs();
  });

  // The app's own JSON parser (which takes empty bodies) is not mounted here, so send none.
  const post = (url: string, body?: unknown) =>
    body === undefined
      ? app.inject({ method: "POST", url })
      : app.inject({ method: "POST", url, payload: JSON.stringify(body), headers: { "content-type": "application/json" } });

  it("compresses an agent note whose full text was never committed, keeping it in history", async () => {
    const rel = notePath(agentNote, AGENT_ID);
    // The agent rewrote its note a moment ago; no commit has picked that up yet.
    writeFileSync(join(vault, rel), LONG_TEXT);
    await ctx.index.refreshFile(rel);

    const res = await post(`/api/notes/${AGENT_ID}/compress`);
    expect(res.statusCode).toBe(200);
    const answer = res.json() as { fullTextCommit: string; keyPoints: string[] };
    expect(answer.keyPoints).toEqual([
      "Reproduced with 8 parallel writers",
      "About 0.3% of rows went missing",
      "flock around every append",
    ]);

    expect(git("show", `${answer.fullTextCommit}:${rel}`)).toBe(LONG_TEXT);
    expect(git("log", "-1", "--format=%an", answer.fullTextCommit).trim()).toBe("claude-code");

    const onDisk = readFileSync(join(vault, rel), "utf8");
    expect(onDisk).not.toContain("regression test");
    expect(onDisk).not.toContain("afternoon");
    expect(parseNote(onDisk)).toMatchObject({ reviewed: true, title: agentNote.title, bullets: answer.keyPoints });

    await ctx.commits.flush();
    expect(git("show", `HEAD:${rel}`)).toBe(onDisk);
  });

  it.each([
    [`/api/notes/${HUMAN_ID}/compress`, 409],
    ["/api/notes/20250101-ffffff/compress", 404],
  ])("answers %s with %i and changes nothing", async (url, status) => {
    const before = readFileSync(join(vault, notePath(humanNote, HUMAN_ID)), "utf8");
    const res = await post(url);
    expect(res.statusCode).toBe(status);
    expect(res.json()).toMatchObject({ error: expect.any(String), hint: expect.any(String) });
    expect(readFileSync(join(vault, notePath(humanNote, HUMAN_ID)), "utf8")).toBe(before);
  });

  it("confirms a stale project index fresh until the project changes again", async () => {
    const doc = "projects/ingest/_index.md";
    expect((await docFreshness(ctx)).map((i) => i.docPath)).toContain(doc);

    const res = await post("/api/docs/confirm-fresh", { path: doc });
    expect(res.statusCode).toBe(200);
    expect(res.json()).toMatchObject({ path: doc });

    const current = await ctx.files.readFile(doc);
    expect((await docFreshness(ctx)).map((i) => i.docPath)).not.toContain(doc);
    expect(JSON.parse(readFileSync(join(vault, FRESHNESS_PATH), "utf8"))[doc]).toMatchObject({ hash: current?.hash });
  });

  it.each([
    [undefined, 400],
    [{}, 400],
    [{ path: 42 }, 400],
    [{ path: "../outside.md" }, 403],
    [{ path: "/etc/passwd" }, 403],
    [{ path: ".git/config" }, 403],
    [{ path: "projects/none/_index.md" }, 404],
  ])("refuses confirming %j with %i", async (body, status) => {
    const res = await post("/api/docs/confirm-fresh", body);
    expect(res.statusCode).toBe(status);
  });
});
