// POST /api/cleanup/merge: keeps note A, adds B's key points that A lacks, moves B to the trash
// and records B's id on A (mergedFrom), so links to B and GET /api/notes/B lead to A. Both files
// change in one git commit, made on the git queue so no background commit splits them.
import type { MergeAnswer } from "@sorvanta/contract/insightsRecords";
import { existsSync, promises as fs } from "node:fs";
import { dirname, join } from "node:path";
import YAML from "yaml";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, conflict, notFound } from "../errors";
import type { IndexedNote } from "../index/indexEntries";
import { parseNote, patchFrontMatter, splitFrontMatter, type ParsedNote } from "../notes/noteDocument";
import { isNoteId } from "../notes/noteTypes";
import { writeFileAtomic } from "../vault/atomic";
import { isoWithOffset } from "../vault/clock";
import { addKeyPoints, missingPoints } from "./mergeText";
import { keepBytes } from "../undo/keptBytes";
import { freeTrashPath } from "../undo/trash";
import { rewritten, trashed } from "../undo/undoFiles";

function requireMergeable(ctx: VaultAccess, id: unknown, role: string): IndexedNote {
  if (typeof id !== "string" || id === "")
    throw badRequest(`missing ${role}`, `Name both notes: keepId (the note kept) and dropId (the note merged into it).`);
  const note = isNoteId(id) ? ctx.index.getNote(id) : undefined;
  if (!note && isNoteId(id) && unreadableNoteFile(ctx, id)) {
    throw badRequest(
      "broken front matter",
      `The note file ${unreadableNoteFile(ctx, id)} cannot be read (its front matter is broken); fix it in the editor, then merge again.`,
    );
  }
  if (!note) throw notFound("unknown note", `Note ${id.slice(0, 40)} (${role}) not found; it may have been deleted or merged already.`);
  if (note.archived)
    throw badRequest("archived note", `Note ${note.id} is in the archived project "${note.project}"; archived notes are not merged.`);
  return note;
}

/** A note file on disk that the index could not read, found by its id; null when there is none. */
function unreadableNoteFile(ctx: VaultAccess, id: string): string | null {
  const folders = ["library/notes", ...ctx.index.projects().map((p) => `projects/${p}/notes`)];
  return folders.map((f) => `${f}/${id}.md`).find((rel) => existsSync(join(ctx.vault, rel))) ?? null;
}

async function readWhole(ctx: VaultAccess, note: IndexedNote): Promise<{ content: string; hash: string; parsed: ParsedNote }> {
  const file = await ctx.files.readFile(note.relPath);
  if (!file) throw notFound("unknown note", `Note ${note.id} is no longer on disk.`);
  const { fm } = splitFrontMatter(file.content);
  const parsed = parseNote(file.content);
  if (fm === null || !parsed || YAML.parseDocument(fm).errors.length > 0) {
    throw badRequest("broken front matter", `The front matter of ${note.relPath} cannot be read; fix it in the editor, then merge again.`);
  }
  return { content: file.content, hash: file.hash, parsed };
}

function midMerge(vault: string): boolean {
  return ["MERGE_HEAD", "rebase-merge", "rebase-apply", "CHERRY_PICK_HEAD"].some((m) => existsSync(join(vault, ".git", m)));
}

export async function mergeNotes(ctx: VaultAccess, body: { keepId?: unknown; dropId?: unknown }): Promise<MergeAnswer> {
  if (typeof body.keepId === "string" && body.keepId === body.dropId) {
    throw badRequest("same note", "A note cannot be merged with itself; pick two different notes.");
  }
  const keep = requireMergeable(ctx, body.keepId, "keepId");
  const drop = requireMergeable(ctx, body.dropId, "dropId");
  const kept = await readWhole(ctx, keep);
  const dropped = await readWhole(ctx, drop);
  if (midMerge(ctx.vault))
    throw conflict("sync conflict", "The vault is in the middle of a sync merge; resolve it on the settings page, then merge the notes.");

  const added = missingPoints(kept.parsed.bullets, dropped.parsed.bullets);
  const mergedFrom = [...new Set([...(kept.parsed.mergedFrom ?? []), drop.id, ...(dropped.parsed.mergedFrom ?? [])])];
  const { body: keptBody } = splitFrontMatter(kept.content);
  const withPoints = kept.content.slice(0, kept.content.length - keptBody.length) + addKeyPoints(keptBody, added);
  const content = patchFrontMatter(withPoints, { mergedFrom, updated: isoWithOffset() });

  const trashPath = freeTrashPath(ctx.vault, drop.relPath);

  const { commit, undo } = await ctx.git.run(async (session) => {
    // A's bytes as read, kept for undo; the check below makes sure they are what the merge replaces.
    const earlierA = await keepBytes(session, kept.content);
    const tracked = (await session.git(["ls-files", "-z", "--", drop.relPath], true)) !== "";
    // Check and write under A's lock: a save of A then either came first (and the merge refuses)
    // or waits and finds A changed (and keeps its text as a draft), never lost under the merged text.
    const files = await ctx.files.withFileLock(keep.relPath, async () => {
      if ((await ctx.files.readFile(keep.relPath))?.hash !== kept.hash) {
        throw conflict("note changed", `Note ${keep.id} changed while merging; look at the duplicates again and merge once more.`);
      }
      const afterA = await writeFileAtomic(ctx.files.resolveVaultPath(keep.relPath).abs, content);
      const trashAbs = ctx.files.resolveVaultPath(trashPath).abs;
      await fs.mkdir(dirname(trashAbs), { recursive: true });
      await fs.rename(ctx.files.resolveVaultPath(drop.relPath).abs, trashAbs);
      const inTrash = await ctx.files.readFile(trashPath);
      return [rewritten(keep.relPath, earlierA, kept.hash, afterA), trashed(drop.relPath, trashPath, inTrash?.hash ?? dropped.hash)];
    });
    const paths = [keep.relPath, trashPath, ...(tracked ? [drop.relPath] : [])];
    await session.git(["add", "-A", "--", ...paths]);
    await session.git(["commit", "-q", "--no-verify", "-m", `Merge note ${drop.id} into ${keep.id}`, "--", ...paths]);
    const head = (await session.git(["rev-parse", "HEAD"], true)).trim();
    return { commit: head, undo: { action: `Merged note ${drop.id} into ${keep.id}`, files } };
  });
  // The index, the change stream and (finding nothing left to commit) the git queue catch up.
  await ctx.files.touched([keep.relPath, drop.relPath, trashPath]);
  return { ok: true, keptId: keep.id, droppedId: drop.id, addedPoints: added, trashPath, commit, undo };
}
