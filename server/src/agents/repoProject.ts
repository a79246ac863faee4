// The vault project a repository's agents write to: named after the repository's folder, and
// created when the vault has none of that name yet.
import { readdirSync } from "node:fs";
import { basename, join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { createProject, isReservedProjectName } from "../projects/projectService";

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
  const wanted = projectNameFor(basename(repoDir));
  let existing: string[] = [];
  try {
    existing = readdirSync(join(ctx.vault, "projects"));
  } catch {
    // no projects folder yet: createProject makes it
  }
  // A project that differs only in case is the same one on a case-insensitive disk.
  const same = existing.find((p) => p.toLowerCase() === wanted.toLowerCase());
  return same ?? createProject(ctx, wanted);
}
