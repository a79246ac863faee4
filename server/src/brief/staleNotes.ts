// "May be stale": a note that names code (`paths`, and the `commit` it was written at) no longer
// matches its project's repository when a named path is gone at HEAD, or changed in more than
// STALE_AFTER_COMMITS commits since the note's commit (or since the note was written, without one).
// Git runs in the connected repository, never in the vault; answers are kept per HEAD.
import { existsSync } from "node:fs";
import { projectRepoDirs } from "../agents/repoIdentity";
import type { IndexedNote } from "../index/indexEntries";
import { runGit } from "../git/runGit";
import type { VaultAccess } from "../vaultAccess/vaultAccess";

export const STALE_AFTER_COMMITS = 5;

/** Why each note may be stale, by note id; notes that look current are absent. */
export type StaleMarks = Map<string, string[]>;

const cache = new Map<string, string[]>();
const CACHE_MAX = 20_000;

const git = (dir: string, args: string[]) => runGit(dir, args, { allowFail: true }).then((out) => out.trim());

async function reasonsFor(dir: string, head: string, note: IndexedNote): Promise<string[]> {
  const paths = note.paths ?? [];
  const key = `${dir}\0${head}\0${note.id}\0${note.hash}`;
  const known = cache.get(key);
  if (known) return known;
  const present = new Set((await git(dir, ["ls-tree", "--name-only", "-z", "HEAD", "--", ...paths])).split("\0").filter(Boolean));
  const commit =
    note.commit && /^[0-9a-fA-F]{4,40}$/.test(note.commit) && (await git(dir, ["rev-parse", "--verify", "-q", `${note.commit}^{commit}`]))
      ? note.commit
      : undefined;
  const since = commit ? [`${commit}..HEAD`] : Number.isFinite(Date.parse(note.created)) ? [`--since=${note.created}`, "HEAD"] : null;
  const reasons: string[] = [];
  for (const path of paths) {
    if (!present.has(path)) {
      reasons.push(`${path} no longer exists at HEAD`);
      continue;
    }
    if (!since) continue;
    const count = Number(await git(dir, ["rev-list", "--count", ...since, "--", path]));
    if (count > STALE_AFTER_COMMITS)
      reasons.push(`${path} changed in ${count} commits since ${commit ? `commit ${commit.slice(0, 7)}` : "the note was written"}`);
  }
  if (cache.size >= CACHE_MAX) cache.clear();
  cache.set(key, reasons);
  return reasons;
}

/** The repository folder a project's notes name code in, and its HEAD; null when none is connected. */
async function repoOf(ctx: VaultAccess, project: string): Promise<{ dir: string; head: string } | null> {
  for (const dir of await projectRepoDirs(ctx, project)) {
    if (!existsSync(dir)) continue;
    const head = await git(dir, ["rev-parse", "-q", "--verify", "HEAD"]);
    if (head) return { dir, head };
  }
  return null;
}

/** Marks for those of `notes` that name paths and may no longer match their repository. */
export async function staleMarks(ctx: VaultAccess, notes: readonly IndexedNote[]): Promise<StaleMarks> {
  const marks: StaleMarks = new Map();
  const byProject = new Map<string, IndexedNote[]>();
  for (const n of notes) {
    if (!n.paths?.length || n.archived) continue;
    byProject.set(n.project, [...(byProject.get(n.project) ?? []), n]);
  }
  for (const [project, list] of byProject) {
    const repo = await repoOf(ctx, project);
    if (!repo) continue;
    for (const n of list) {
      const reasons = await reasonsFor(repo.dir, repo.head, n);
      if (reasons.length) marks.set(n.id, reasons);
    }
  }
  return marks;
}
