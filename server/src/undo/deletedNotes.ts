// A note that was deleted, found by its id: in the trash (where Delete and Merge put notes) or,
// when the trash lost it, in the git commit before the one that removed it. Restoring puts the
// very bytes back at the note's old path, so links to it work again.
import type { DeletedNoteFound, RestoredNote } from "@sorvanta/contract/undoRecords";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { conflict, notFound } from "../errors";
import { TRASH_DIR } from "../index/vaultPaths";
import { parseNote } from "../notes/noteDocument";
import { isNoteId } from "../notes/noteTypes";
import { sha256 } from "../vault/atomic";
import { walkTree } from "../vault/walkTree";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { created } from "./undoFiles";

interface Found extends DeletedNoteFound {
  bytes: Buffer;
  /** The trash file, when the note is there. */
  trashPath?: string;
}

const NOTE_FOLDER = /^(projects\/[^/]+|library)\/notes\/[^/]+\.md$/;

/** The note's trash copies, newest last: `<path>.md`, then `<path>.1.md`, `<path>.2.md`, … */
async function inTrash(ctx: VaultAccess, id: string): Promise<Found | null> {
  const name = new RegExp(`^${id}(\\.(\\d+))?\\.md$`);
  let best: { rel: string; n: number } | null = null;
  await walkTree(
    join(ctx.vault, TRASH_DIR),
    {
      file: ({ rel, name: file }) => {
        const m = name.exec(file);
        const n = m ? Number(m[2] ?? 0) : -1;
        if (m && (best === null || n > best.n)) best = { rel, n };
      },
    },
    TRASH_DIR,
  );
  const found = best as { rel: string; n: number } | null;
  if (!found) return null;
  const relPath = found.rel.slice(TRASH_DIR.length + 1).replace(/\.\d+\.md$/, ".md");
  const file = await ctx.files.readFile(found.rel);
  if (!file || !NOTE_FOLDER.test(relPath)) return null;
  return {
    id,
    title: parseNote(file.content)?.title ?? id,
    relPath,
    from: "trash",
    bytes: Buffer.from(file.content),
    trashPath: found.rel,
  };
}

/** Where a note (or its trash copy) at `name` lived in the vault; null when `name` is no note. */
function livedAt(name: string): string | null {
  const rel = name.startsWith(`${TRASH_DIR}/`) ? name.slice(TRASH_DIR.length + 1).replace(/\.\d+\.md$/, ".md") : name;
  return NOTE_FOLDER.test(rel) ? rel : null;
}

/** The note as git last held it, at its own path or in the trash: in the last commit that touched it, or the one before a removal. */
async function inGit(ctx: VaultAccess, id: string): Promise<Found | null> {
  const specs = [`:(glob)**/notes/${id}.md`, `:(glob)${TRASH_DIR}/**/notes/${id}*.md`];
  return ctx.git.run(async (session) => {
    const log = await session.read(["log", "-1", "--no-renames", "--format=%H", "--name-status", "--", ...specs]);
    const [commit, ...changes] = log.split("\n").filter(Boolean);
    const change = changes.map((c) => c.split("\t")).find(([, name]) => name !== undefined && livedAt(name) !== null);
    if (!commit || !change) return null;
    const [status, name] = change;
    // A removal leaves the bytes in the commit before it.
    const rev = status === "D" ? `${commit}^` : commit;
    const bytes = await session.gitBytes(["show", `${rev}:${name}`]).catch(() => null);
    if (!bytes) return null;
    return { id, title: parseNote(bytes.toString("utf8"))?.title ?? id, relPath: livedAt(name)!, from: "git" as const, bytes };
  });
}

async function findDeleted(ctx: VaultAccess, id: string): Promise<Found> {
  if (isNoteId(id) && ctx.index.resolveNote(id)) throw conflict("note exists", `Note ${id} is in the vault; open it from its project.`);
  const found = isNoteId(id) ? ((await inTrash(ctx, id)) ?? (await inGit(ctx, id))) : null;
  if (!found) throw notFound("unknown note", `Note ${id.slice(0, 40)} is neither in the vault, nor in its trash or history.`);
  return found;
}

export async function deletedNote(ctx: VaultAccess, id: string): Promise<DeletedNoteFound> {
  const { title, relPath, from } = await findDeleted(ctx, id);
  return { id, title, relPath, from };
}

export async function restoreDeletedNote(ctx: VaultAccess, id: string): Promise<RestoredNote> {
  const found = await findDeleted(ctx, id);
  const project = found.relPath.split("/").slice(0, 2).join("/");
  if (!found.relPath.startsWith("library/") && !existsSync(join(ctx.vault, project)))
    throw conflict("project gone", `The note lived in ${project}, which is archived or gone; restore the project first.`);
  return ctx.files.withFileLock(found.relPath, async () => {
    if (await ctx.files.readFile(found.relPath))
      throw conflict("path taken", `${found.relPath} holds another file now; the deleted note was left where it is.`);
    if (found.trashPath) await ctx.files.moveFile(found.trashPath, found.relPath);
    else await ctx.files.writeFileAtomic(found.relPath, found.bytes);
    const undo = { action: `Restored note ${id}`, files: [created(found.relPath, sha256(found.bytes))] };
    return { ok: true, id, relPath: found.relPath, undo };
  });
}
