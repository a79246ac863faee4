// Creating, reviewing and deleting notes, for the HTTP calls and the agent commands.
import { existsSync } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import { notesFolder } from "../index/vaultPaths";
import type { IndexedNote } from "../index/indexEntries";
import type { JournalEntry } from "../journal/journalLine";
import { projectFolderExists, type JournalService } from "../journal/journalService";
import { isoWithOffset } from "../vault/clock";
import { agentName, optionalText, requireText } from "../vault/textRules";
import { patchFrontMatter, renderNote } from "./noteDocument";
import { newNoteId } from "./noteId";
import { moveToTrash } from "../undo/trash";
import { trashed } from "../undo/undoFiles";
import type { UndoRecord } from "@sorvanta/contract/undoRecords";
import { isNoteId, isNoteType, NOTE_STATUSES, NOTE_TYPES, NOTE_TYPE_SYMBOLS } from "./noteTypes";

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
  /** Files or folders of the connected code repository the note is about. */
  paths?: unknown;
  by?: unknown;
}

export const PATHS_MAX = 20;

/** Repository-relative paths, as given: no absolute path, no `..`, no control characters. */
function readPaths(raw: unknown): string[] {
  if (raw === undefined || raw === null) return [];
  const list = typeof raw === "string" ? [raw] : raw;
  if (!Array.isArray(list)) throw badRequest("invalid paths", "Send paths as a list of repository-relative file or folder paths.");
  const out: string[] = [];
  for (const item of list) {
    const text = requireText(item, "path", 1, 300)
      .replace(/^\.\/+/, "")
      .replace(/\/+$/, "");
    const parts = text.split("/");
    if (text === "" || text.startsWith("/") || /[\0-\x1f\\]/.test(text) || parts.some((p) => p === ".." || p === "." || p === ""))
      throw badRequest(
        "invalid path",
        `"${text.slice(0, 100)}" is not a path inside the repository; give it relative to the repository's top folder, e.g. src/cache.ts.`,
      );
    if (!out.includes(text)) out.push(text);
  }
  if (out.length > PATHS_MAX) throw badRequest("too many paths", `A note names at most ${PATHS_MAX} paths; this one names ${out.length}.`);
  return out;
}

function validate(vault: string, input: NoteInput) {
  const project = input.project === undefined || input.project === "" ? "inbox" : input.project;
  if (typeof project !== "string" || (project !== "library" && !projectFolderExists(vault, project))) {
    throw badRequest("unknown project", `There is no project "${String(project)}"; pick one of your projects or "library".`);
  }
  if (!isNoteType(input.type)) throw badRequest("unknown type", `The note type must be one of: ${NOTE_TYPES.join(", ")}.`);
  const title = requireText(input.title, "title", 1, TITLE_MAX);
  // A to-do may be its title alone; every other note states its conclusion.
  const conclusion = requireText(input.conclusion, "conclusion", input.type === "todo" ? 0 : 1, CONCLUSION_MAX);
  const rawBullets = input.bullets ?? [];
  if (!Array.isArray(rawBullets)) throw badRequest("invalid key points", "Send the key points as a list of texts.");
  const bullets = rawBullets.map((b) => requireText(b, "key point", 0, 300)).filter((b) => b !== "");
  if (bullets.length > BULLETS_MAX)
    throw badRequest("too many key points", `A note holds at most ${BULLETS_MAX} key points; this one has ${bullets.length}.`);
  const cue = optionalText(input.cue, "cue", 200);
  let tags: string[] = [];
  if (typeof input.tags === "string") tags = input.tags.split(",");
  else if (Array.isArray(input.tags)) tags = input.tags.map(String);
  else if (input.tags !== undefined && input.tags !== null)
    throw badRequest("invalid tags", "Send tags as a list or a comma-separated text.");
  tags = tags.map((t) => t.trim()).filter(Boolean);
  if (tags.some((t) => !/^[\p{L}\p{N}._/-]{1,40}$/u.test(t)))
    throw badRequest("invalid tag", "Tags are single words of letters, digits, '.', '_', '/' or '-'.");
  const commit = optionalText(input.commit, "commit", 64);
  if (commit && !/^[0-9a-fA-F]{4,40}$/.test(commit))
    throw badRequest("invalid commit", "The commit must be a git commit hash (4–40 hex digits).");
  const supersedes = optionalText(input.supersedes, "supersedes", 20);
  if (supersedes && !isNoteId(supersedes)) throw badRequest("invalid supersedes", "supersedes takes a note id such as 20251213-a1b2c3.");
  const by = agentName(input.by);
  const paths = readPaths(input.paths);
  return { project, type: input.type, title, conclusion, bullets, cue, tags, commit, supersedes, paths, by };
}

export interface CreateOptions {
  now?: Date;
  /** The journal line's text and length limit, when it is not the title (a line logged as a to-do). */
  journal?: { text: string; maxLength: number };
}

export interface CreatedNote {
  id: string;
  relPath: string;
  /** The journal line that links the note. */
  entry: JournalEntry;
}

export interface NotePatch {
  reviewed?: unknown;
  status?: unknown;
}

/** Writing notes: new ones (each logged in today's journal), review flags, status, the trash. */
export class NoteService {
  constructor(
    private readonly ctx: VaultAccess,
    private readonly journal: JournalService,
  ) {}

  /** Validates and writes a new note, and logs it in today's journal. Returns its id and path. */
  async create(input: NoteInput, options: CreateOptions = {}): Promise<CreatedNote> {
    const ctx = this.ctx;
    const now = options.now ?? new Date();
    const v = validate(ctx.vault, input);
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
        paths: v.paths,
        tags: v.tags,
      },
      v.bullets,
    );
    const author = v.by === "human" ? undefined : v.by;
    await ctx.files.writeFileAtomic(relPath, content, { author });
    if (v.supersedes) await this.markSuperseded(v.supersedes, author);
    // The journal line links the note; it goes to the project's line unless the note is in the library.
    const entry = await this.journal.add({
      text: options.journal?.text ?? v.title,
      symbol: NOTE_TYPE_SYMBOLS[v.type],
      project: v.project === "library" ? "inbox" : v.project,
      link: id,
      author,
      maxLength: options.journal?.maxLength ?? 200,
      now,
    });
    return { id, relPath, entry };
  }

  private async markSuperseded(id: string, author?: string): Promise<void> {
    const ctx = this.ctx;
    const old = ctx.index.getNote(id);
    if (!old) return;
    const file = await ctx.files.readFile(old.relPath);
    if (!file) return;
    await ctx.files.writeFileAtomic(old.relPath, patchFrontMatter(file.content, { status: "superseded", updated: isoWithOffset() }), {
      author,
    });
  }

  /** The live note with this id; 404 when there is none. */
  require(id: string): IndexedNote {
    const note = isNoteId(id) ? this.ctx.index.getNote(id) : undefined;
    if (!note) throw notFound("unknown note", `Note ${id} not found.`);
    return note;
  }

  /**
   * Sets the `reviewed` flag and/or the `status` of a note (a to-do is closed with status done),
   * keeping every other byte of it.
   */
  async update(id: string, patch: NotePatch, author?: string): Promise<void> {
    const ctx = this.ctx;
    const { reviewed, status } = patch;
    if (reviewed === undefined && status === undefined)
      throw badRequest("nothing to change", "Send reviewed: true or false, or status: one of " + NOTE_STATUSES.join(", ") + ".");
    if (reviewed !== undefined && typeof reviewed !== "boolean") throw badRequest("invalid reviewed", "Send reviewed: true or false.");
    if (status !== undefined && !(NOTE_STATUSES as readonly unknown[]).includes(status))
      throw badRequest("invalid status", `The status must be one of: ${NOTE_STATUSES.join(", ")}.`);
    const note = this.require(id);
    const file = await ctx.files.readFile(note.relPath);
    if (!file) throw notFound("unknown note", `Note ${id} not found.`);
    const changes: Record<string, unknown> = {};
    if (reviewed !== undefined) changes.reviewed = reviewed;
    if (status !== undefined && status !== note.status) Object.assign(changes, { status, updated: isoWithOffset() });
    if (Object.keys(changes).length === 0) return;
    await ctx.files.writeFileAtomic(note.relPath, patchFrontMatter(file.content, changes), { author });
  }

  /** Moves a note into the trash folder, where it (and git history) keeps it recoverable; answers how to put it back. */
  async delete(id: string): Promise<{ trashPath: string; undo: UndoRecord }> {
    const ctx = this.ctx;
    const note = this.require(id);
    // Under the note's lock, so the bytes in the trash are the ones undo was told about.
    const moved = await ctx.files.withFileLock(note.relPath, () => moveToTrash(ctx, note.relPath));
    if (!moved) throw notFound("unknown note", `Note ${id} is no longer on disk.`);
    return {
      trashPath: moved.trashPath,
      undo: { action: `Deleted note ${id}`, files: [trashed(note.relPath, moved.trashPath, moved.hash)] },
    };
  }
}
