import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import type { SessionList, SessionUndone } from "@sorvanta/contract/sessionRecords";
import { serverBundlePath } from "../helpers/bundle";
import { startMcpClient } from "../helpers/mcpClient";
import { runCli } from "../helpers/runCli";
import { serverForFile } from "../helpers/startServer";

// An agent's session writes through the real MCP server (or the command line) while the app runs
// on the vault; Today's receipt and Undo session go through the app's HTTP routes.
const app = serverForFile();
const git = (...args: string[]) => execFileSync("git", args, { cwd: app.vault, encoding: "utf8" });

/** Every file of the vault but git's own, with its bytes. */
function snapshot(): Map<string, string> {
  const out = new Map<string, string>();
  const walk = (rel: string) => {
    for (const e of readdirSync(join(app.vault, rel), { withFileTypes: true })) {
      const path = rel ? `${rel}/${e.name}` : e.name;
      if (path === ".git" || e.name.endsWith(".sv-lock")) continue;
      if (e.isDirectory()) walk(path);
      else out.set(path, readFileSync(join(app.vault, path)).toString("base64"));
    }
  };
  walk("");
  return out;
}

/** Waits until the app has committed everything written so far. */
async function settled(): Promise<void> {
  for (let i = 0; i < 600 && git("status", "--porcelain").trim() !== ""; i++) await new Promise((r) => setTimeout(r, 50));
  expect(git("status", "--porcelain")).toBe("");
}

async function humanNote(title: string): Promise<{ id: string; relPath: string }> {
  const res = await app.request<{ id: string; relPath: string }>("POST", "/api/notes", {
    project: "app",
    type: "decision",
    title,
    conclusion: `${title}, for now`,
  });
  expect(res.status, res.text).toBe(201);
  return res.body;
}

const sessions = async () => (await app.request<SessionList>("GET", "/api/sessions")).body.sessions;

beforeAll(async () => {
  expect((await app.request("POST", "/api/projects/create", { name: "app" })).status).toBe(201);
  expect((await app.request("POST", "/api/journal", { text: "started the importer", project: "app" })).status).toBe(201);
});

describe("agent sessions: receipt and Undo session", () => {
  it("an MCP session's notes, lines and proposal show on its receipt, and Undo session puts the vault back byte for byte", async () => {
    const old = await humanNote("Parse dates by hand");
    await settled();
    const before = snapshot();
    const headBefore = git("rev-parse", "HEAD").trim();

    const agent = await startMcpClient(
      process.execPath,
      [serverBundlePath(), "mcp", "--project", "app", "--vault", app.vault],
      {},
      "claude-code",
    );
    const logged = await agent.call("log", { text: "the importer drops the last row" });
    expect(logged.isError, logged.text).toBe(false);
    const note = await agent.call("add_note", {
      type: "decision",
      title: "Parse dates with the library",
      conclusion: "Use the date library, not hand parsing",
      supersedes: old.id,
    });
    expect(note.isError, note.text).toBe(false);
    const proposal = await agent.call("propose_edit", {
      path: "projects/app/_index.md",
      content: "# app\n\nImporter: dates parsed by the library.\n",
      reason: "The status says dates are parsed by hand",
    });
    expect(proposal.isError, proposal.text).toBe(false);
    await agent.close();

    // Every commit of the session carries its id.
    const trailers = git("log", `${headBefore}..HEAD`, "--format=%an %(trailers:key=Sorvanta-Session,valueonly,separator=%x2C)")
      .trim()
      .split("\n");
    expect(trailers).toHaveLength(3);
    const id = /^claude-code (\S+)$/.exec(trailers[0])![1];
    expect(new Set(trailers)).toEqual(new Set([`claude-code ${id}`]));

    const [receipt] = (await sessions()).filter((s) => s.id === id);
    expect(receipt).toMatchObject({
      agent: "claude-code",
      commits: 3,
      journalLines: 2,
      changedNotes: 1,
      notes: [{ title: "Parse dates with the library" }],
      proposals: [{ id: (JSON.parse(proposal.text) as { id: string }).id }],
    });
    expect(receipt.start <= receipt.end).toBe(true);
    // Today carries the same receipts.
    // (A busy git queue may answer Today with the list read before; the next load has it.)
    await expect
      .poll(async () => (await app.request<{ sessions: Array<{ id: string }> }>("GET", "/api/today")).body.sessions.map((s) => s.id))
      .toContain(id);

    const undo = await app.request<SessionUndone>("POST", `/api/sessions/${id}/undo`, {});
    expect(undo.status, undo.text).toBe(200);
    expect(undo.body.kept).toEqual([]);
    expect(undo.body.restored.length).toBe(4);
    expect(snapshot()).toEqual(before);
    // One commit, in the person's name, says which session it undid.
    expect(
      git("log", "-1", "--format=%H%n%s%n%(trailers:key=Sorvanta-Undoes-Session,valueonly,separator=%x2C)").trim().split("\n"),
    ).toEqual([undo.body.commit, `Undo session ${id} of claude-code`, id]);
    expect(git("rev-list", "--count", `${headBefore}..HEAD`).trim()).toBe("4");
    expect((await sessions()).find((s) => s.id === id)?.undoneAt).toBeTruthy();
    const again = await app.request<{ hint: string }>("POST", `/api/sessions/${id}/undo`, {});
    expect(again.status).toBe(409);
    expect(again.body.hint).toMatch(/undone already/);
  });

  it("keeps a file someone edited after the session, saves the session-reverted text as a draft, and takes only the session's journal lines out", async () => {
    const old = await humanNote("Retry uploads three times");
    await settled();
    const id = "review-42";
    const env = { SORVANTA_SESSION: id };
    const added = await runCli(
      [
        "note",
        "add",
        "--vault",
        app.vault,
        "--project",
        "app",
        "--by",
        "codex",
        "--type",
        "decision",
        "--title",
        "Retry uploads with backoff",
        "--conclusion",
        "Back off exponentially",
        "--supersedes",
        old.id,
      ],
      { env },
    );
    expect(added.code, added.stderr).toBe(0);
    const logged = await runCli([
      "log",
      "--vault",
      app.vault,
      "--project",
      "app",
      "--by",
      "codex",
      "--session",
      id,
      "uploads retried with backoff",
    ]);
    expect(logged.code, logged.stderr).toBe(0);
    expect(git("log", "-2", "--format=%(trailers:key=Sorvanta-Session,valueonly)").trim().split(/\n+/)).toEqual([id, id]);

    // The person then edits the note the session superseded, and logs a line of their own.
    const oldFile = join(app.vault, old.relPath);
    const edited = `${readFileSync(oldFile, "utf8")}\n- tried on the staging server too\n`;
    writeFileSync(oldFile, edited);
    expect((await app.request("POST", "/api/journal", { text: "lunch, then the uploads again", project: "app" })).status).toBe(201);
    const journalPath = git("log", "-1", "--format=", "--name-only", "--", "journal").trim();

    const undo = await app.request<SessionUndone>("POST", `/api/sessions/${id}/undo`, {});
    expect(undo.status, undo.text).toBe(200);
    // The later edit stays on disk; the draft holds it without the session's superseded mark.
    expect(readFileSync(oldFile, "utf8")).toBe(edited);
    expect(undo.body.kept).toHaveLength(1);
    const [kept] = undo.body.kept;
    expect(kept.path).toBe(old.relPath);
    expect(kept.draft).toMatch(/^\.sorvanta\/drafts\/projects--app--notes--.*\.md$/);
    const draft = readFileSync(join(app.vault, kept.draft!), "utf8");
    expect(draft).toContain("status: active");
    expect(draft).toContain("- tried on the staging server too");
    // The journal loses the session's two lines and keeps the person's, before and after it.
    const journal = readFileSync(join(app.vault, journalPath), "utf8");
    expect(journal).toContain("lunch, then the uploads again");
    expect(journal).toContain("started the importer");
    expect(journal).not.toMatch(/@codex/);
    const created = JSON.parse(added.stdout) as { relPath: string };
    expect(undo.body.restored).toEqual(expect.arrayContaining([created.relPath, journalPath]));
    expect(snapshot().has(created.relPath)).toBe(false);
    // The undo commit holds the restored files and the draft, not the person's pending edit.
    const inCommit = git("show", "--format=", "--name-only", undo.body.commit).trim().split("\n").sort();
    expect(inCommit).toEqual([created.relPath, journalPath, kept.draft].sort());
  });

  it("refuses an unknown or malformed session id with a hint", async () => {
    for (const [id, status] of [
      ["no-such-session", 404],
      ["bad id!", 400],
    ] as const) {
      const res = await app.request<{ hint: string }>("POST", `/api/sessions/${encodeURIComponent(id)}/undo`, {});
      expect(res.status, id).toBe(status);
      expect(res.body.hint).toBeTruthy();
    }
  });
});
