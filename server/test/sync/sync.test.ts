// Sync between two real vaults through real remotes made here: a bare repository by path and one
// served over git's smart HTTP on 127.0.0.1.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { SyncState } from "../../src/sync/syncStatus";
import { subscribeEvents } from "../helpers/eventStream";
import { startGitHttpServer, type GitHttpServer } from "../helpers/gitHttpServer";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

interface SyncAnswer {
  synced: boolean;
  reason: string;
  pushError: string;
  problem: SyncState["problem"];
}

const git = (cwd: string, ...args: string[]) =>
  execFileSync("git", args, { cwd, encoding: "utf8", env: { ...process.env, GIT_TERMINAL_PROMPT: "0" } });
const bareRepo = (dir: string) => (execFileSync("git", ["init", "-q", "--bare", "-b", "main", dir]), dir);
const servers: RunningServer[] = [];

async function server(vault?: string, env: Record<string, string> = {}): Promise<RunningServer> {
  const s = await startServer({ vault, env: { SORVANTA_FETCH_INTERVAL_MS: "0", ...env } });
  servers.push(s);
  return s;
}
afterAll(async () => {
  await Promise.all(servers.map((s) => s.stop()));
  removeTempDirs();
});

const syncRun = async (s: RunningServer) => {
  const res = await s.request<SyncAnswer>("POST", "/api/sync/run");
  expect(res.status, res.text).toBe(200);
  return res.body;
};
const syncState = async (s: RunningServer) => (await s.request<{ sync: SyncState }>("GET", "/api/bootstrap")).body.sync;
const saveRemote = (s: RunningServer, remoteUrl: string) =>
  s.request<{ error?: string; hint?: string }>("POST", "/api/sync/remote", { remoteUrl });
const journalOf = (s: RunningServer) => {
  const day = execFileSync("date", ["+%Y-%m-%d"], { encoding: "utf8" }).trim();
  return readFileSync(join(s.vault, "journal", day.slice(0, 4), `${day}.md`), "utf8");
};
/** Edits a vault file as another program would, and waits until the server has seen it. */
async function edit(s: RunningServer, rel: string, change: (text: string) => string): Promise<void> {
  const events = await subscribeEvents(s.port);
  try {
    const seen = events.waitFor((files) => files.includes(rel), 20_000);
    writeFileSync(join(s.vault, rel), change(readFileSync(join(s.vault, rel), "utf8")));
    await seen;
  } finally {
    events.close();
  }
}
const resolve = (s: RunningServer, path: string, resolution: string) =>
  s.request<{ draftFile: string | null; error?: string; hint?: string }>("POST", "/api/sync/resolve-conflict", { path, resolution });

describe("two devices syncing through a bare repository", () => {
  let a: RunningServer;
  let b: RunningServer;
  let note = "";
  let remote = "";

  beforeAll(async () => {
    remote = bareRepo(join(tempDir(), "vault.git"));
    a = await server();
    const created = await a.request<{ relPath: string }>("POST", "/api/notes", {
      type: "decision",
      title: "Importer drops last row",
      conclusion: "Off by one in the loop.",
    });
    note = created.body.relPath;
    expect((await saveRemote(a, remote)).status).toBe(200);
    expect(await syncRun(a)).toMatchObject({ synced: true });
    const cloned = join(tempDir(), "vault-b");
    git(tempDir(), "clone", "-q", remote, cloned);
    b = await server(cloned);
  });

  it("pushes the first device's vault, with commit subjects that say what changed", async () => {
    const state = await syncState(a);
    expect(state).toMatchObject({ remoteUrl: remote, branch: "main", ahead: 0, behind: 0, conflicts: [] });
    const subjects = state.recentCommits.map((c) => c.subject);
    expect(subjects.some((s) => s.includes("note Importer drops last row"))).toBe(true);
    expect(subjects).not.toContain("Vault update");
    expect(existsSync(join(b.vault, note))).toBe(true);
    expect(readFileSync(join(b.vault, ".gitattributes"), "utf8")).toMatch(/^journal\/\*\*\/\*\.md merge=union$/m);
  });

  it("merges concurrent journal lines, stops on a real conflict, and keeps the remote side as a draft on Keep Local", async () => {
    await a.request("POST", "/api/journal", { text: "line from laptop" });
    await b.request("POST", "/api/journal", { text: "line from desktop" });
    await edit(a, note, (t) => t.replace("Off by one in the loop.", "Laptop says: off by one."));
    await edit(b, note, (t) => t.replace("Off by one in the loop.", "Desktop says: off by one."));

    expect(await syncRun(a)).toMatchObject({ synced: true });
    const conflicted = await syncRun(b);
    expect(conflicted).toMatchObject({ synced: false, reason: expect.stringMatching(/1 conflict/) });
    expect(journalOf(b)).toContain("line from laptop");
    expect(journalOf(b)).toContain("line from desktop");
    expect((await syncState(b)).conflicts).toEqual([note]);
    // The note stays readable: this device's version, no conflict markers.
    expect(readFileSync(join(b.vault, note), "utf8")).toContain("Desktop says");
    expect(readFileSync(join(b.vault, note), "utf8")).not.toContain("<<<<<<<");

    // Background commits wait: a sync now commits nothing and says why.
    await b.request("POST", "/api/journal", { text: "written during the conflict" });
    const head = git(b.vault, "rev-parse", "HEAD");
    expect(await syncRun(b)).toMatchObject({ synced: false, reason: expect.stringMatching(/conflict to resolve first/) });
    expect(git(b.vault, "rev-parse", "HEAD")).toBe(head);

    const kept = await resolve(b, note, "keep_local");
    expect(kept.status, kept.text).toBe(200);
    expect(kept.body.draftFile).toMatch(/^\.sorvanta\/drafts\/.*\.remote-\d{8}-\d{6}\.md$/);
    expect(readFileSync(join(b.vault, kept.body.draftFile!), "utf8")).toContain("Laptop says");
    expect(readFileSync(join(b.vault, note), "utf8")).toContain("Desktop says");
    expect((await syncState(b)).conflicts).toEqual([]);

    expect(await syncRun(b)).toMatchObject({ synced: true });
    expect(await syncRun(a)).toMatchObject({ synced: true });
    expect(readFileSync(join(a.vault, note), "utf8")).toContain("Desktop says");
    expect(journalOf(a)).toContain("written during the conflict");
    expect(await syncRun(a)).toMatchObject({ synced: true, reason: "already up to date" });
    expect(await syncState(a)).toMatchObject({ ahead: 0, behind: 0, conflicts: [] });
  });

  it("Use Remote takes the other device's version and keeps this one as a draft", async () => {
    await edit(a, note, (t) => t.replace(/Desktop says: off by one\./, "Laptop v2."));
    await edit(b, note, (t) => t.replace(/Desktop says: off by one\./, "Desktop v2."));
    expect(await syncRun(a)).toMatchObject({ synced: true });
    expect(await syncRun(b)).toMatchObject({ synced: false });

    const refused = [
      [await resolve(b, "projects/inbox/_index.md", "keep_local"), 404, /not in conflict/],
      [await resolve(b, note, "keep_both"), 400, /keep_local/],
      [await resolve(b, "../outside.md", "use_remote"), 403, /not inside the vault/],
    ] as const;
    for (const [res, status, hint] of refused) {
      expect(res.status).toBe(status);
      expect(res.body.hint).toMatch(hint);
    }
    expect((await syncState(b)).conflicts).toEqual([note]);

    const used = await resolve(b, note, "use_remote");
    expect(used.status).toBe(200);
    expect(readFileSync(join(b.vault, note), "utf8")).toContain("Laptop v2.");
    expect(readFileSync(join(b.vault, used.body.draftFile!), "utf8")).toContain("Desktop v2.");
    expect(used.body.draftFile).toMatch(/\.local-/);
    expect(await syncRun(b)).toMatchObject({ synced: true });
    expect(await syncRun(a)).toMatchObject({ synced: true });
    expect(readFileSync(join(a.vault, note), "utf8")).toContain("Laptop v2.");
    expect(existsSync(join(a.vault, used.body.draftFile!))).toBe(true);
  });
});

describe("remotes that refuse", () => {
  let s: RunningServer;
  beforeAll(async () => {
    s = await server();
  });

  it("answers with git's reason, one line, when the remote rejects the push", async () => {
    const repo = bareRepo(join(tempDir(), "guarded.git"));
    writeFileSync(join(repo, "hooks", "pre-receive"), "#!/bin/sh\necho 'push refused by policy' >&2\nexit 1\n", { mode: 0o755 });
    expect((await saveRemote(s, repo)).status).toBe(200);
    const answer = await syncRun(s);
    expect(answer).toMatchObject({ synced: false, pushError: "push refused by policy" });
    expect(answer.pushError).not.toContain("\n");
    expect(s.stderr()).not.toContain(repo);
  });

  it("refuses dangerous remotes and keeps the saved one", async () => {
    const kept = (await syncState(s)).remoteUrl;
    for (const url of [
      "ext::sh -c touch% /tmp/sv-pwned",
      "-oProxyCommand=x",
      "https://u:pw@example.com/r.git",
      "file:///tmp/r.git",
      "ftp://h/r.git",
    ]) {
      const res = await saveRemote(s, url);
      expect(res.status).toBe(400);
      expect(res.body.hint).toBeTruthy();
    }
    expect((await syncState(s)).remoteUrl).toBe(kept);
    expect(s.stderr()).not.toContain("pw@example.com");
  });

  it("an empty remote makes the vault local only", async () => {
    expect((await saveRemote(s, "")).status).toBe(200);
    expect((await syncState(s)).remoteUrl).toBe("");
    expect(await syncRun(s)).toMatchObject({ synced: false, reason: expect.stringMatching(/no remote/) });
  });
});

describe("sync failures in words a person can act on", () => {
  it("a missing remote: the answer and the sync state name the problem with git's text as details; a good sync clears it", async () => {
    const s = await server();
    const missing = join(tempDir(), "moved-away.git");
    expect((await saveRemote(s, missing)).status).toBe(200);
    const answer = await syncRun(s);
    expect(answer).toMatchObject({ synced: false, reason: expect.stringMatching(/^could not fetch: /) });
    expect(answer.problem).toEqual({
      error: "The remote repository was not found",
      hint: expect.stringMatching(/Save Remote again/),
      details: expect.stringMatching(/does not appear to be a git repository/),
    });
    expect(answer.problem!.details).not.toContain(missing);
    expect((await syncState(s)).problem).toEqual(answer.problem);

    bareRepo(missing);
    expect(await syncRun(s)).toMatchObject({ synced: true, problem: null });
    expect((await syncState(s)).problem).toBeNull();
  });

  it("a push the remote refuses says so, and keeps git's own line as details", async () => {
    const s = await server();
    const repo = bareRepo(join(tempDir(), "strict.git"));
    writeFileSync(join(repo, "hooks", "pre-receive"), "#!/bin/sh\necho 'pushes need review' >&2\nexit 1\n", { mode: 0o755 });
    expect((await saveRemote(s, repo)).status).toBe(200);
    const answer = await syncRun(s);
    expect(answer.problem).toMatchObject({ error: "The remote refused the push", details: expect.stringContaining("pushes need review") });
    expect((await syncState(s)).problem?.error).toBe("The remote refused the push");
    // Saving another remote starts clean.
    expect((await saveRemote(s, "")).status).toBe(200);
    expect((await syncState(s)).problem).toBeNull();
  });
});

describe("a remote over smart HTTP", () => {
  let http: GitHttpServer;
  let root = "";
  let s: RunningServer;
  let other = "";

  beforeAll(async () => {
    root = tempDir("sorvanta-git-http-");
    bareRepo(join(root, "vault.git"));
    git(join(root, "vault.git"), "config", "http.receivepack", "true");
    http = await startGitHttpServer(root);
    s = await server(undefined, { SORVANTA_FETCH_INTERVAL_MS: "200" });
    return () => http.close();
  });

  it("syncs, and a second sync while one runs is refused", async () => {
    expect((await saveRemote(s, `${http.url}/vault.git`)).status).toBe(200);
    const held = http.hold();
    const first = s.request<SyncAnswer>("POST", "/api/sync/run");
    await held.arrived;
    const second = await s.request<{ error: string; hint: string }>("POST", "/api/sync/run");
    expect(second.status).toBe(409);
    expect(second.body.hint).toMatch(/already running/);
    held.release();
    expect((await first).body).toMatchObject({ synced: true });
    other = join(tempDir(), "other");
    git(tempDir(), "clone", "-q", join(root, "vault.git"), other);
    expect(existsSync(join(other, "projects/inbox/_index.md"))).toBe(true);
  });

  it("the quiet background fetch brings 'behind' up to date", async () => {
    writeFileSync(join(other, "from-elsewhere.md"), "# pushed elsewhere\n");
    git(other, "add", "-A");
    git(other, "-c", "user.name=T", "-c", "user.email=t@t", "commit", "-qm", "note from elsewhere");
    git(other, "push", "-q", "origin", "HEAD:main");
    await expect.poll(async () => (await syncState(s)).behind, { timeout: 30_000, interval: 200 }).toBe(1);
  });

  it("never waits for a password: missing credentials end the sync with a reason", async () => {
    expect((await saveRemote(s, `${http.url}/private/vault.git`)).status).toBe(200);
    const answer = await syncRun(s);
    expect(answer.synced).toBe(false);
    expect(answer.reason).toMatch(/could not fetch: .*(Username|terminal prompts disabled|Authentication)/);
    expect(s.stderr()).not.toContain(`${http.url}/private`);
  });
});
