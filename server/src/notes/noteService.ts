// Creating, reviewing and deleting notes, for the HTTP calls and the agent commands.
import { existsSync } from "node:fs";
import { join } from "node:path";
import type { ServerContext } from "../context";
import { badRequest, notFound } from "../errors";
import { TRASH_DIR, notesFolder } from "../index/vaultPaths";
import type { IndexedNote } from "../index/vaultIndex";
import { addJournalLine, projectFolderExists } from "../journal/journalService";
import { isoWithOffset } from "../vault/clock";
import { agentName, optionalText, requireText } from "../vault/textRules";
import { parseNote, patchFrontMatter, renderNote } from "./noteDocument";
import { newNoteId } from "./noteId";
import { isNoteId, isNoteType, NOTE_TYPES, NOTE_TYPE_SYMBOLS } from "./noteTypes";

export const TITLE_MAX = 60;
export const CONCLUSION_MAX = 120;
export const BULLETS_MAX = 5;

export interface NoteInput {
  project?: unknown;
  type?: unknown;
  title?: unknown;
  conclusion?: unknown;
  bullets?: unknown;
  cue?: unknown;
  tags?: unknown;
  commit?: unknown;
  supersedes?: unknown;
  by?: unknown;
}

function validate(ctx: ServerContext, input: NoteInput) {
  const project = input.project === undefined || input.project === "" ? "inbox" : input.project;
  if (typeof project !== "string" || (project !== "library" && !projectFolderExists(ctx.vault, project))) {
    throw badRequest("unknown project", `There is no project "${String(project)}"; pick one of your projects or "library".`);
  }
  if (!isNoteType(input.type)) throw badRequest("unknown type", `The note type must be one of: ${NOTE_TYPES.join(", ")}.`);
  const title = requireText(input.title, "title", 1, TITLE_MAX);
  const conclusion = requireText(input.conclusion, "conclusion", 1, CONCLUSION_MAX);
  const rawBullets = input.bullets ?? [];
  if (!Array.isArray(rawBullets)) throw badRequest("invalid key points", "Send the key points as a list of texts.");
  const bullets = rawBullets.map((b) => requireText(b, "key point", 0, 300)).filter((b) => b !== "");
  if (bullets.length > BULLETS_MAX) throw badRequest("too many key points", `A note holds at most ${BULLETS_MAX} key points; this one has ${bullets.length}.`);
  const cue = optionalText(input.cue, "cue", 200);
  let tags: string[] = [];
  if (typeof input.tags === "string") tags = input.tags.split(",");
  else if (Array.isArray(input.tags)) tags = input.tags.map(String);
  else if (input.tags !== undefined && input.tags !== null) throw badRequest("invalid tags", "Send tags as a list or a comma-separated text.");
  tags = tags.map((t) => t.trim()).filter(Boolean);
  if (tags.some((t) => !/^[\p{L}\p{N}._\/-]{1,40}$/u.test(t))) throw badRequest("invalid tag", "Tags are single words of letters, digits, '.', '_', '/' or '-'.");
  const commit = optionalText(input.commit, "commit", 64);
  if (commit && !/^[0-9a-fA-F]{4,40}$/.test(commit)) throw badRequest("invalid commit", "The commit must be a git commit hash (4–40 hex digits).");
  const supersedes = optionalText(input.supersedes, "supersedes", 20);
  if (supersedes && !isNoteId(supersedes)) throw badRequest("invalid supersedes", "supersedes takes a note id such as 20251213-a1b2c3.");
  const by = agentName(input.by);
  return { project, type: input.type, title, conclusion, bullets, cue, tags, commit, supersedes, by };
}

/** Validates and writes a new note, and logs it in today's journal. Returns its id and path. */
export async function createNote(ctx: ServerContext, input: NoteInput, now = new Date()): Promise<{ id: string; relPath: string }> {
  const v = validate(ctx, input);
  let id = newNoteId(now);
  let relPath = `${notesFolder(v.project)}/${id}.md`;
  while (ctx.index.getNote(id) || existsSync(join(ctx.vault, relPath))) {
    id = newNoteId(now);
    relPath = `${notesFolder(v.project)}/${id}.md`;
  }
  const stamp = isoWithOffset(now);
  const content = renderNote(
    {
      id,
      type: v.type,
      project: v.project,
      title: v.title,
      conclusion: v.conclusion,
      status: "active",
      created: stamp,
      updated: stamp,
      by: v.by,
      reviewed: v.by === "human" ? undefined : false,
      supersedes: v.supersedes,
      cue: v.cue,
      commit: v.commit,
      tags: v.tags,
    },
    v.bullets,
  );
  const author = v.by === "human" ? undefined : v.by;
  await ctx.writeFileAtomic(relPath, content, { author });
  if (v.supersedes) await markSuperseded(ctx, v.supersedes, author);
  // The journal line links the note; it goes to the project's line unless the note is in the library.
  await addJournalLine(ctx, {
    text: v.title,
    symbol: NOTE_TYPE_SYMBOLS[v.type],
    project: v.project === "library" ? "inbox" : v.project,
    link: id,
    author,
    maxLength: 200,
    now,
  });
  return { id, relPath };
}

async function markSuperseded(ctx: ServerContext, id: string, author?: string): Promise<void> {
  const old = ctx.index.getNote(id);
  if (!old) return;
  const file = await ctx.readFile(old.relPath);
  if (!file) return;
  await ctx.writeFileAtomic(old.relPath, patchFrontMatter(file.content, { status: "superseded", updated: isoWithOffset() }), { author });
}

export function requireNote(ctx: ServerContext, id: string): IndexedNote {
  const note = isNoteId(id) ? ctx.index.getNote(id) : undefined;
  if (!note) throw notFound("unknown note", `Note ${id} not found.`);
  return note;
}

/** Sets the `reviewed` flag of a note, keeping every other byte of it. */
export async function setReviewed(ctx: ServerContext, id: string, reviewed: unknown): Promise<void> {
  if (typeof reviewed !== "boolean") throw badRequest("invalid reviewed", "Send reviewed: true or false.");
  const note = requireNote(ctx, id);
  const file = await ctx.readFile(note.relPath);
  if (!file) throw notFound("unknown note", `Note ${id} not found.`);
  await ctx.writeFileAtomic(note.relPath, patchFrontMatter(file.content, { reviewed }));
}

/** Moves a note into the trash folder, where it (and git history) keeps it recoverable. */
export async function deleteNote(ctx: ServerContext, id: string): Promise<string> {
  const note = requireNote(ctx, id);
  let target = `${TRASH_DIR}/${note.relPath}`;
  for (let n = 1; existsSync(join(ctx.vault, target)); n++) target = `${TRASH_DIR}/${note.relPath.replace(/\.md$/, `.${n}.md`)}`;
  await ctx.moveFile(note.relPath, target);
  return target;
}


