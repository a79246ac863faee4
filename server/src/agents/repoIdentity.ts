// Which code repository a folder is, whatever worktree or clone of it: git's common directory
// (shared by every worktree of one clone) and the remote's address (shared by every clone). The
// vault remembers each connected repository's identity in .sorvanta/repos.json, so a second
// worktree or a fresh clone of the same remote maps to the same project.
import { realpathSync } from "node:fs";
import { runGit } from "../git/runGit";
import type { VaultAccess } from "../vaultAccess/vaultAccess";

export const REPOS_PATH = ".sorvanta/repos.json";

export interface RepoIdentity {
  /** Real path of the git common directory. */
  gitDir: string;
  /** The remote's address without credentials, scheme or ".git" (host/owner/name); absent without a remote. */
  remote?: string;
}

export interface RepoEntry extends RepoIdentity {
  project: string;
  /** Folders (worktrees, clones) connected for this project, newest last. */
  dirs: string[];
}

/** host/path of a remote URL, credentials dropped: "git@github.com:a/b.git" and "https://u:p@github.com/a/b" both read github.com/a/b. */
export function normalizeRemote(url: string): string | undefined {
  let u = url.trim();
  if (!u) return undefined;
  const scp = /^(?:[^@/]+@)?([^:/]+):(?!\/)(.+)$/.exec(u);
  if (scp && !/^[a-z][a-z0-9+.-]*:\/\//i.test(u)) u = `${scp[1]}/${scp[2]}`;
  else {
    u = u.replace(/^[a-z][a-z0-9+.-]*:\/\//i, "").replace(/^[^@/]*@/, "");
  }
  const slash = u.indexOf("/");
  const host = (slash < 0 ? u : u.slice(0, slash)).toLowerCase().replace(/:(22|80|443)$/, "");
  const path = slash < 0 ? "" : u.slice(slash);
  return (
    `${host}${path}`
      .replace(/\/+$/, "")
      .replace(/\.git$/, "")
      .replace(/\/+$/, "") || undefined
  );
}

/** The identity of the repository at `dir`; null when it is no git repository. */
export async function repoIdentity(dir: string): Promise<RepoIdentity | null> {
  const common = (await runGit(dir, ["rev-parse", "--path-format=absolute", "--git-common-dir"], { allowFail: true })).trim();
  if (!common) return null;
  let gitDir: string;
  try {
    gitDir = realpathSync(common);
  } catch {
    return null;
  }
  const remotes = (await runGit(dir, ["remote"], { allowFail: true })).split("\n").filter(Boolean);
  const name = remotes.includes("origin") ? "origin" : remotes[0];
  const url = name ? (await runGit(dir, ["remote", "get-url", name], { allowFail: true })).trim() : "";
  const remote = normalizeRemote(url);
  return remote ? { gitDir, remote } : { gitDir };
}

export async function readRepos(ctx: VaultAccess): Promise<RepoEntry[]> {
  const file = await ctx.files.readFile(REPOS_PATH);
  if (!file) return [];
  try {
    const parsed = JSON.parse(file.content) as { repos?: unknown };
    if (!Array.isArray(parsed.repos)) return [];
    return parsed.repos
      .filter(
        (r): r is RepoEntry =>
          typeof r === "object" &&
          r !== null &&
          typeof (r as RepoEntry).project === "string" &&
          typeof (r as RepoEntry).gitDir === "string",
      )
      .map((r) => ({ ...r, dirs: Array.isArray(r.dirs) ? r.dirs.filter((d) => typeof d === "string") : [] }));
  } catch {
    return [];
  }
}

/** The same repository: one clone (common directory), or clones of one remote. */
export function sameRepo(a: RepoIdentity, b: RepoIdentity): boolean {
  return a.gitDir === b.gitDir || (a.remote !== undefined && a.remote === b.remote);
}

/** Records that `dir` (of `identity`) is connected to `project`; answers the vault's list after it. */
export async function rememberRepo(ctx: VaultAccess, project: string, dir: string, identity: RepoIdentity): Promise<void> {
  await ctx.files.withFileLock(REPOS_PATH, async () => {
    const repos = await readRepos(ctx);
    let entry = repos.find((r) => r.project === project && sameRepo(r, identity));
    if (!entry) {
      entry = { project, ...identity, dirs: [] };
      repos.push(entry);
    }
    if (identity.remote) entry.remote = identity.remote;
    entry.dirs = [...entry.dirs.filter((d) => d !== dir), dir];
    await ctx.files.writeFileAtomic(REPOS_PATH, `${JSON.stringify({ repos }, null, 2)}\n`);
  });
}

/** The connected repository folders of `project` that still exist, newest first. */
export async function projectRepoDirs(ctx: VaultAccess, project: string): Promise<string[]> {
  const dirs: string[] = [];
  for (const r of await readRepos(ctx)) if (r.project === project) dirs.push(...[...r.dirs].reverse());
  return dirs;
}
