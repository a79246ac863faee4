// The vault project a repository's agents write to. A repository connected before (any worktree
// of it, or a clone of the same remote) gets its project again; otherwise the project is named
// after the repository's folder and created when the vault has none of that name yet.
import { existsSync, readdirSync } from "node:fs";
import { basename, join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { createProject, isReservedProjectName } from "../projects/projectService";
import { readRepos, rememberRepo, repoIdentity, sameRepo } from "./repoIdentity";

/** A project name from a folder name: letters, digits, '-' and '_' only. */
export function projectNameFor(folder: string): string {
  let name =
    folder
      .replace(/[^A-Za-z0-9_-]+/g, "-")
      .replace(/^-+|-+$/g, "")
      .slice(0, 64) || "repo";
  if (isReservedProjectName(name)) name = `${name}-repo`;
  return name;
}

export async function ensureRepoProject(ctx: VaultAccess, repoDir: string): Promise<string> {
  const identity = await repoIdentity(repoDir);
  const repos = identity ? await readRepos(ctx) : [];
  const known = identity ? repos.find((r) => sameRepo(r, identity) && existsSync(join(ctx.vault, "projects", r.project))) : undefined;
  const project =
    known?.project ?? (await projectByName(ctx, repoDir, (name) => repos.some((r) => r.project.toLowerCase() === name.toLowerCase())));
  if (identity) await rememberRepo(ctx, project, repoDir, identity);
  return project;
}

/**
 * The project named after the folder: an existing one of that name (any case) unless another
 * repository holds it, in which case the name gets a number.
 */
async function projectByName(ctx: VaultAccess, repoDir: string, heldByAnother: (name: string) => boolean): Promise<string> {
  const wanted = projectNameFor(basename(repoDir));
  let existing: string[] = [];
  try {
    existing = readdirSync(join(ctx.vault, "projects"));
  } catch {
    // no projects folder yet: createProject makes it
  }
  const sameName = (name: string) => existing.find((p) => p.toLowerCase() === name.toLowerCase());
  for (let n = 1; ; n++) {
    const name = n === 1 ? wanted : `${wanted.slice(0, 60)}-${n}`;
    if (heldByAnother(name)) continue;
    // A project that differs only in case is the same one on a case-insensitive disk.
    return sameName(name) ?? createProject(ctx, name);
  }
}
