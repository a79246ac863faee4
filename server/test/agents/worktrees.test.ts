import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { normalizeRemote } from "../../src/agents/repoIdentity";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";

const app = serverForFile();
const git = (cwd: string, ...args: string[]) =>
  execFileSync("git", ["-c", "user.name=T", "-c", "user.email=t@example.com", ...args], { cwd, encoding: "utf8" });
const connect = (repoDir: string) =>
  app.request<{ project: string; hint?: string }>("POST", "/api/agents/connect", { repoDir, scope: "project" });

/** A git repository named `name` with one commit, and `remote` as its origin when given. */
function gitRepo(name: string, remote?: string): string {
  const dir = join(tempDir("sorvanta-wt-"), name);
  mkdirSync(dir, { recursive: true });
  git(dir, "init", "-q", "-b", "main");
  writeFileSync(join(dir, "README.md"), "hello\n");
  git(dir, "add", "README.md");
  git(dir, "commit", "-q", "-m", "start");
  if (remote) git(dir, "remote", "add", "origin", remote);
  return dir;
}

describe("one project across worktrees and clones", () => {
  it("maps a second worktree and a fresh clone of the same remote to the first one's project", async () => {
    const main = gitRepo("shop", "https://git.example.com/team/shop.git");
    expect((await connect(main)).body.project).toBe("shop");

    const worktree = join(tempDir("sorvanta-wt-"), "shop-feature");
    git(main, "worktree", "add", "-q", "-b", "feature", worktree);
    const second = await connect(worktree);
    expect(second.status, second.text).toBe(200);
    expect(second.body.project).toBe("shop");

    // Another clone elsewhere, under another folder name, of the same remote (spelled the ssh way).
    const clone = join(tempDir("sorvanta-wt-"), "shop-copy");
    git(main, "clone", "-q", main, clone);
    git(clone, "remote", "set-url", "origin", "git@git.example.com:team/shop");
    expect((await connect(clone)).body.project).toBe("shop");
    expect(readFileSync(join(clone, ".mcp.json"), "utf8")).toContain('"shop"');

    // The vault remembers the identity, never a credential.
    const repos = JSON.parse(readFileSync(join(app.vault, ".sorvanta/repos.json"), "utf8")) as {
      repos: Array<{ project: string; remote?: string; dirs: string[] }>;
    };
    expect(repos.repos).toHaveLength(1);
    expect(repos.repos[0]).toMatchObject({ project: "shop", remote: "git.example.com/team/shop" });
    expect(repos.repos[0].dirs).toHaveLength(3);
  });

  it("gives an unrelated repository of the same folder name a project of its own", async () => {
    const first = gitRepo("api", "https://git.example.com/one/api.git");
    const other = gitRepo("api", "https://git.example.com/two/api.git");
    expect((await connect(first)).body.project).toBe("api");
    expect((await connect(other)).body.project).toBe("api-2");
    expect((await connect(first)).body.project).toBe("api");
  });

  it.each([
    ["https://github.com/a/b.git", "github.com/a/b"],
    ["https://user:secret@GitHub.com/a/b/", "github.com/a/b"],
    ["git@github.com:a/b.git", "github.com/a/b"],
    ["ssh://git@github.com:22/a/b.git", "github.com/a/b"],
    ["/srv/git/b.git", "/srv/git/b"],
    ["", undefined],
  ])("reads the remote %j as %j", (url, expected) => {
    expect(normalizeRemote(url)).toBe(expected);
  });
});
