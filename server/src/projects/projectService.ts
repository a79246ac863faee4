// Creating, archiving and showing projects.
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, conflict, notFound } from "../errors";
import { projectIndexPath } from "../index/vaultPaths";
import type { IndexedNote } from "../index/indexEntries";
import type { NoteSummary } from "@sorvanta/contract/noteRecords";
import type { ProjectHome } from "@sorvanta/contract/projectRecords";
import { localDay } from "../vault/clock";
import { projectHeader, renderProjectIndex } from "./projectIndexDoc";

/** Names that would clash with the vault's own folders or the UI's addressing. */
const RESERVED = new Set(["library", "archive", "journal", "projects", "work", "notes", "assets", "trash", "con", "nul", "prn", "aux"]);
const NAME_RE = /^[A-Za-z0-9_-]{1,64}$/;
export const isReservedProjectName = (name: string) => RESERVED.has(name.toLowerCase());
const NAME_HINT = "Project names use letters, digits, '-' and '_' only (at most 64).";

const sameName = (dir: string, name: string) => {
  try {
    return readdirSync(dir).some((d) => d.toLowerCase() === name.toLowerCase());
  } catch {
    return false;
  }
};

export async function createProject(ctx: VaultAccess, rawName: unknown): Promise<string> {
  const name = typeof rawName === "string" ? rawName.trim() : "";
  if (!NAME_RE.test(name)) throw badRequest("invalid project name", NAME_HINT);
  if (isReservedProjectName(name)) throw badRequest("reserved project name", `"${name}" is reserved; choose another name.`);
  // Case-insensitive file systems would merge "Alpha" and "alpha".
  if (sameName(join(ctx.vault, "projects"), name)) throw conflict("project exists", `A project named "${name}" already exists.`);
  if (sameName(join(ctx.vault, "archive"), name))
    throw conflict("project archived", `An archived project is named "${name}"; choose another name.`);
  await ctx.files.writeFileAtomic(projectIndexPath(name), renderProjectIndex(name, localDay()));
  ctx.index.refreshProjectFolder(name, true);
  return name;
}

export async function archiveProject(ctx: VaultAccess, name: string): Promise<string> {
  if (name === "inbox" || name === "library") throw badRequest("cannot archive", `The ${name} cannot be archived.`);
  if (!NAME_RE.test(name) || !existsSync(join(ctx.vault, "projects", name)))
    throw notFound("unknown project", `There is no project "${name}".`);
  if (existsSync(join(ctx.vault, "archive", name)))
    throw conflict("already archived", `The archive already holds a project named "${name}"; rename one of them first.`);
  await ctx.files.moveFile(`projects/${name}`, `archive/${name}`);
  ctx.index.refreshProjectFolder(name, false);
  return `archive/${name}`;
}

/** The short form of a note that lists show. */
export function noteSummary(n: IndexedNote): NoteSummary {
  return {
    id: n.id,
    type: n.type,
    project: n.project,
    title: n.title,
    conclusion: n.conclusion,
    status: n.status,
    created: n.created,
    updated: n.updated,
    by: n.by,
    reviewed: n.reviewed ?? n.by === "human",
    relPath: n.relPath,
    tags: n.tags,
  };
}

const newestFirst = (a: IndexedNote, b: IndexedNote) => (a.created < b.created ? 1 : a.created > b.created ? -1 : a.id < b.id ? 1 : -1);

/** Days after which a project's status header counts as old. */
export const STATUS_STALE_DAYS = 7;

export function projectHome(ctx: VaultAccess, name: string, now = new Date()): ProjectHome {
  const isLibrary = name === "library";
  const info = ctx.index.project(name);
  if (!isLibrary && !info) throw notFound("unknown project", `There is no project "${name}".`);
  const notes = ctx.index
    .listNotes()
    .filter((n) => !n.archived && n.project === name)
    .sort(newestFirst)
    .map(noteSummary);
  if (isLibrary || !info?.indexContent) return { name, statusStale: false, notes };
  const ageDays = (now.getTime() - info.indexMtimeMs) / 86_400_000;
  return {
    name,
    statusStale: ageDays > STATUS_STALE_DAYS,
    header: projectHeader(info.indexContent),
    relPath: projectIndexPath(name),
    notes,
  };
}
