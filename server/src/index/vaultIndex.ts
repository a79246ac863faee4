// The in-memory picture of the vault: notes, journal lines, projects and pending proposals.
// Loaded once at start by walking only the folders the layout defines, then kept current file by
// file (by the server's own writes and by the watcher), so no request reads the whole vault.
import { closeSync, existsSync, fstatSync, openSync, promises as fs, readdirSync, readFileSync, readSync, statSync } from "node:fs";
import { join } from "node:path";
import { parseNote, type ParsedNote } from "../notes/noteDocument";
import { parseJournal, type JournalEntry } from "../journal/journalLine";
import { parseProposal, type Proposal } from "../proposals/proposal";
import { sha256 } from "../vault/atomic";
import { classifyVaultPath, type VaultPathKind } from "./vaultPaths";
import { CACHE_MIN_NOTES, readIndexCache, writeIndexCache, type IndexCache } from "./indexCache";
import { statInBackground } from "./statInBackground";

export interface IndexedNote extends ParsedNote {
  relPath: string;
  /** Project folder it lives in ("library" for the library); wins over the front matter's. */
  project: string;
  archived: boolean;
  hash: string;
  mtimeMs: number;
  size: number;
  /** `updated` (else `created`) as epoch milliseconds; NaN when unreadable. */
  updatedMs: number;
}

export interface ProjectInfo {
  name: string;
  /** Modification time of _index.md (0 when missing). */
  indexMtimeMs: number;
  /** The index document's text, kept for the project home's header. */
  indexContent: string | null;
}

export type IndexChange =
  | { kind: "note"; relPath: string; note: IndexedNote | null; previous: IndexedNote | null }
  | { kind: "journal"; relPath: string; date: string; entries: JournalEntry[] }
  | { kind: "project"; name: string; info: ProjectInfo | null }
  | { kind: "proposal"; id: string; proposal: Proposal | null };

export type IndexListener = (change: IndexChange) => void;

/** A note file found by the layout, with what its folder says of it. */
interface LayoutNote {
  rel: string;
  project: string;
  archived: boolean;
}

/** Content and modification time of the same open file, so the two always belong together. */
async function readText(abs: string): Promise<{ text: string; buf: Buffer; mtimeMs: number } | null> {
  try {
    const handle = await fs.open(abs, "r");
    try {
      const st = await handle.stat();
      if (!st.isFile()) return null;
      const buf = await handle.readFile();
      return { text: buf.toString("utf8"), buf, mtimeMs: st.mtimeMs };
    } finally {
      await handle.close();
    }
  } catch {
    return null;
  }
}

/**
 * The bytes and modification time of a file, read without the thread pool: at start, for
 * thousands of small files, that beats handing each to the pool by far. Null when it is gone.
 */
function readNow(abs: string): { buf: Buffer; mtimeMs: number } | null {
  try {
    const fd = openSync(abs, "r");
    try {
      const st = fstatSync(fd);
      return st.isFile() ? { buf: readOpenFile(fd, st.size), mtimeMs: st.mtimeMs } : null;
    } finally {
      closeSync(fd);
    }
  } catch {
    return null;
  }
}

/**
 * The bytes of an open regular file whose size was just read from the same descriptor: what
 * readFileSync(fd) gives, without the second fstat it makes (ten thousand of them at start).
 */
function readOpenFile(fd: number, size: number): Buffer {
  if (size === 0) return readFileSync(fd);
  const buf = Buffer.allocUnsafe(size);
  let got = 0;
  while (got < size) {
    const n = readSync(fd, buf, got, size - got, got);
    if (n === 0) break;
    got += n;
  }
  return got < size ? buf.subarray(0, got) : buf;
}

export class VaultIndex {
  private notesByPath = new Map<string, IndexedNote>();
  private pathById = new Map<string, string>();
  /** Ids of notes merged away, to the path of the note that took them in. */
  private mergedInto = new Map<string, string>();
  private journalByDay = new Map<string, JournalEntry[]>();
  private projectsByName = new Map<string, ProjectInfo>();
  private proposalsById = new Map<string, Proposal>();
  private listeners = new Set<IndexListener>();
  private inFlight = new Map<string, Promise<void>>();

  constructor(readonly root: string) {}

  /**
   * Reads every note, journal, project index and proposal once. With `cacheFile`, notes whose size
   * and modification time match the previous run's are taken from there instead of being re-read.
   */
  async load(cacheFile?: string): Promise<void> {
    const { projects, notes, others } = this.listLayout();
    // The notes are checked against the disk on a worker while the cache is read here.
    const stats =
      cacheFile && existsSync(cacheFile)
        ? statInBackground(
            this.root,
            notes.map((n) => n.rel),
          )
        : null;
    const startup = cacheFile ? readIndexCache(cacheFile, this.root) : { notes: new Map<string, IndexedNote>(), sections: {} };
    const cache = startup.notes;
    const onDisk = stats && cache.size > 0 ? await stats.result() : null;
    let misses = 0;
    for (const p of projects) this.projectsByName.set(p, { name: p, indexMtimeMs: 0, indexContent: null });
    for (let i = 0; i < notes.length; i++) {
      const { rel, project, archived } = notes[i];
      const hit = onDisk ? cache.get(rel) : undefined;
      if (
        hit &&
        onDisk!.mtimeMs[i] === hit.mtimeMs &&
        onDisk!.size[i] === hit.size &&
        hit.project === project &&
        hit.archived === archived
      ) {
        this.putNote(rel, hit);
        continue;
      }
      misses++;
      const file = readNow(`${this.root}/${rel}`);
      if (file) this.storeNote(rel, project, archived, file.buf, file.mtimeMs); // else gone since the listing
    }
    for (const rel of others) {
      const what = classifyVaultPath(rel);
      if (what.kind === "other") continue;
      const file = readNow(join(this.root, rel));
      this.apply(rel, what, file && { ...file, text: file.buf.toString("utf8") }, false);
    }
    if (cacheFile && this.notesByPath.size >= CACHE_MIN_NOTES) {
      this.cacheFile = cacheFile;
      this.startupCache = startup;
      if (misses > 0 || cache.size !== this.notesByPath.size) this.saveCacheSoon(2_000);
    }
  }

  /**
   * The files the index reads, by the vault layout (the project folders too). Notes come with
   * what their folder says of them, as classifyVaultPath would tell.
   */
  private listLayout(): { projects: string[]; notes: LayoutNote[]; others: string[] } {
    const list = (rel: string) => {
      try {
        return readdirSync(join(this.root, rel));
      } catch {
        return [];
      }
    };
    const projects: string[] = [];
    const notes: LayoutNote[] = [];
    const others: string[] = [];
    const addNotes = (folder: string, project: string, archived: boolean) => {
      for (const f of list(folder)) if (f.length > 3 && f.endsWith(".md")) notes.push({ rel: `${folder}/${f}`, project, archived });
    };
    for (const p of list("projects")) {
      if (!statSync(join(this.root, "projects", p), { throwIfNoEntry: false })?.isDirectory()) continue;
      projects.push(p);
      others.push(`projects/${p}/_index.md`);
      addNotes(`projects/${p}/notes`, p, false);
    }
    addNotes("library/notes", "library", false);
    for (const p of list("archive")) addNotes(`archive/${p}/notes`, p, true);
    for (const y of list("journal")) for (const f of list(`journal/${y}`)) others.push(`journal/${y}/${f}`);
    for (const f of list(".sorvanta/proposals")) others.push(`.sorvanta/proposals/${f}`);
    return { projects, notes, others };
  }

  /** Size and modification time of each file read, other than notes (which carry their own). */
  private readStats = new Map<string, { mtimeMs: number; size: number }>();

  /**
   * Files that differ on disk from what the index last read (changed, added or removed), and
   * project folders that came or went: what happened while nothing watched the vault.
   */
  changedOnDisk(): { files: string[]; projects: Array<[string, boolean]> } {
    const { projects, notes, others } = this.listLayout();
    const files: string[] = [];
    const seen = new Set<string>();
    const check = (rel: string, known: { mtimeMs: number; size: number } | undefined) => {
      seen.add(rel);
      const st = statSync(join(this.root, rel), { throwIfNoEntry: false });
      if (!st?.isFile()) {
        if (known) files.push(rel);
      } else if (!known || st.mtimeMs !== known.mtimeMs || st.size !== known.size) files.push(rel);
    };
    for (const { rel } of notes) check(rel, this.notesByPath.get(rel));
    for (const rel of others) if (classifyVaultPath(rel).kind !== "other") check(rel, this.readStats.get(rel));
    for (const rel of [...this.notesByPath.keys(), ...this.readStats.keys()]) if (!seen.has(rel)) files.push(rel);
    const live = new Set(projects);
    const projectChanges: Array<[string, boolean]> = [];
    for (const p of live) if (!this.projectsByName.has(p)) projectChanges.push([p, true]);
    for (const p of this.projectsByName.keys()) if (p !== "library" && !live.has(p)) projectChanges.push([p, false]);
    return { files, projects: projectChanges };
  }

  private cacheFile: string | null = null;
  private cacheTimer: NodeJS.Timeout | null = null;
  private startupCache: IndexCache | null = null;
  private cacheSections = new Map<string, () => unknown>();

  /**
   * The start-up cache as read at load (its notes, changed or not since, and the sections other
   * modules kept), once: the first caller takes it, so its memory goes with its use.
   */
  takeStartupCache(): IndexCache | null {
    const cache = this.startupCache;
    this.startupCache = null;
    return cache;
  }

  /**
   * Keeps `provide()` in the start-up cache as section `name`, written with the notes of the same
   * moment; `provide` answers undefined while it has nothing whole to keep.
   */
  addCacheSection(name: string, provide: () => unknown): void {
    this.cacheSections.set(name, provide);
  }

  /** Asks for the start-up cache to be written soon (a section has something new to keep). */
  requestCacheSave(): void {
    this.saveCacheSoon(2_000);
  }

  /** Rewrites the cache after a quiet spell; a cache that is behind only costs start-up time. */
  private saveCacheSoon(delayMs = 30_000): void {
    if (!this.cacheFile || this.cacheTimer) return;
    this.cacheTimer = setTimeout(() => {
      this.cacheTimer = null;
      const sections: Record<string, unknown> = {};
      for (const [name, provide] of this.cacheSections) {
        try {
          const value = provide();
          if (value !== undefined) sections[name] = value;
        } catch {
          // A section that cannot be written is rebuilt at the next start instead.
        }
      }
      void writeIndexCache(this.cacheFile!, this.root, this.notesByPath.values(), sections).catch(() => undefined);
    }, delayMs);
    this.cacheTimer.unref?.();
  }

  private storeNote(rel: string, project: string, archived: boolean, buf: Buffer, mtimeMs: number): IndexedNote | null {
    const parsed = parseNote(buf.toString("utf8"));
    if (!parsed) return null;
    // Extended in place: copying ten thousand notes at start costs more than it looks.
    const note = parsed as IndexedNote;
    note.relPath = rel;
    note.project = project;
    note.archived = archived;
    note.hash = sha256(buf);
    note.mtimeMs = mtimeMs;
    note.size = buf.length;
    note.updatedMs = Date.parse(parsed.updated || parsed.created);
    this.putNote(rel, note);
    return note;
  }

  private putNote(rel: string, note: IndexedNote): void {
    this.notesByPath.set(rel, note);
    // A live note wins an id clash over an archived copy.
    const holder = this.pathById.get(note.id);
    if (!holder || !this.notesByPath.has(holder) || this.notesByPath.get(holder)?.archived) this.pathById.set(note.id, rel);
    for (const id of note.mergedFrom ?? []) this.mergedInto.set(id, rel);
  }

  private dropNote(rel: string, previous: IndexedNote): void {
    if (this.pathById.get(previous.id) === rel) this.pathById.delete(previous.id);
    for (const id of previous.mergedFrom ?? []) if (this.mergedInto.get(id) === rel) this.mergedInto.delete(id);
  }

  /** Re-reads one vault file (or notes its removal) and tells the subscribers. */
  async refreshFile(rel: string): Promise<void> {
    // One read at a time per file, so an older read never lands after a newer one.
    const prev = this.inFlight.get(rel) ?? Promise.resolve();
    this.version++;
    const next = prev.then(() => this.readInto(rel, true));
    this.inFlight.set(rel, next);
    try {
      await next;
    } finally {
      this.version++;
      if (this.inFlight.get(rel) === next) this.inFlight.delete(rel);
    }
  }

  /** A project folder appeared or went away. */
  refreshProjectFolder(name: string, exists: boolean): void {
    if (exists && !this.projectsByName.has(name)) {
      const info = { name, indexMtimeMs: 0, indexContent: null };
      this.projectsByName.set(name, info);
      this.emit({ kind: "project", name, info });
    } else if (!exists && this.projectsByName.delete(name)) {
      this.emit({ kind: "project", name, info: null });
    }
  }

  private async readInto(rel: string, notify: boolean): Promise<void> {
    const what = classifyVaultPath(rel);
    if (what.kind === "other") return;
    this.apply(rel, what, await readText(join(this.root, rel)), notify);
  }

  /** Takes in what was read of `rel` (null: it is gone), telling the subscribers if `notify`. */
  private apply(
    rel: string,
    what: Exclude<VaultPathKind, { kind: "other" }>,
    file: { text: string; buf: Buffer; mtimeMs: number } | null,
    notify: boolean,
  ): void {
    if (what.kind !== "note") {
      if (file) this.readStats.set(rel, { mtimeMs: file.mtimeMs, size: file.buf.length });
      else this.readStats.delete(rel);
    }
    switch (what.kind) {
      case "note": {
        const previous = this.notesByPath.get(rel) ?? null;
        if (previous) this.dropNote(rel, previous);
        this.notesByPath.delete(rel);
        const note = file ? this.storeNote(rel, what.project, what.archived, file.buf, file.mtimeMs) : null;
        this.saveCacheSoon();
        if (notify && (note || previous)) this.emit({ kind: "note", relPath: rel, note, previous });
        return;
      }
      case "journal": {
        const entries = file ? parseJournal(file.text, what.date) : [];
        if (file) this.journalByDay.set(what.date, entries);
        else this.journalByDay.delete(what.date);
        if (notify) this.emit({ kind: "journal", relPath: rel, date: what.date, entries });
        return;
      }
      case "projectIndex": {
        if (!file && !this.projectsByName.has(what.project)) return;
        const info: ProjectInfo = { name: what.project, indexMtimeMs: file?.mtimeMs ?? 0, indexContent: file?.text ?? null };
        this.projectsByName.set(what.project, info);
        if (notify) this.emit({ kind: "project", name: what.project, info });
        return;
      }
      case "proposal": {
        const proposal = file ? parseProposal(file.text) : null;
        if (proposal && proposal.id === what.id) this.proposalsById.set(what.id, proposal);
        else this.proposalsById.delete(what.id);
        if (notify) this.emit({ kind: "proposal", id: what.id, proposal });
        return;
      }
    }
  }

  /** Grows with every change; lets readers keep results computed from an unchanged index. */
  version = 0;

  private emit(change: IndexChange): void {
    this.version++;
    for (const l of this.listeners) {
      try {
        l(change);
      } catch {
        // One subscriber's fault must not stop the others or the writer.
      }
    }
  }

  /** Calls `listener` after every change of the index; returns the unsubscribe function. */
  subscribe(listener: IndexListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  getNote(id: string): IndexedNote | undefined {
    const rel = this.pathById.get(id);
    return rel ? this.notesByPath.get(rel) : undefined;
  }

  /**
   * The note with this id or, for an id merged into another note, that note: where a link to the
   * id leads. Changes to a note (review, delete) go by `getNote`, never through a merged id.
   */
  resolveNote(id: string): IndexedNote | undefined {
    const own = this.getNote(id);
    if (own) return own;
    const rel = this.mergedInto.get(id);
    return rel ? this.notesByPath.get(rel) : undefined;
  }

  getNoteByPath(rel: string): IndexedNote | undefined {
    return this.notesByPath.get(rel);
  }

  /** Every indexed note, archived ones included (check `archived`). */
  listNotes(): IndexedNote[] {
    return [...this.notesByPath.values()];
  }

  journalDay(date: string): JournalEntry[] {
    return this.journalByDay.get(date) ?? [];
  }

  /** Days that have a journal file, oldest first. */
  journalDays(): string[] {
    return [...this.journalByDay.keys()].sort();
  }

  /** Live projects: `inbox` first, then by name. */
  projects(): string[] {
    const names = [...this.projectsByName.keys()].filter((n) => n !== "library");
    return names.sort((a, b) =>
      a === "inbox"
        ? -1
        : b === "inbox"
          ? 1
          : a.toLowerCase() < b.toLowerCase()
            ? -1
            : a.toLowerCase() > b.toLowerCase()
              ? 1
              : a < b
                ? -1
                : 1,
    );
  }

  project(name: string): ProjectInfo | undefined {
    return this.projectsByName.get(name);
  }

  proposals(): Proposal[] {
    return [...this.proposalsById.values()].sort((a, b) => (a.created < b.created ? -1 : a.created > b.created ? 1 : 0));
  }

  proposal(id: string): Proposal | undefined {
    return this.proposalsById.get(id);
  }
}
