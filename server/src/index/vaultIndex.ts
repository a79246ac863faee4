// The in-memory picture of the vault: notes, journal lines, projects and pending proposals.
// Loaded once at start by walking only the folders the layout defines, then kept current file by
// file (by the server's own writes and by the watcher), so no request reads the whole vault.
import { existsSync, statSync } from "node:fs";
import { join } from "node:path";
import { parseJournal, type JournalEntry } from "../journal/journalLine";
import { parseProposal, type Proposal } from "../proposals/proposal";
import { readNow, readText, type FileRead } from "./fileReads";
import { CACHE_MIN_NOTES, readIndexCache, type IndexCache } from "./indexCache";
import type { IndexChange, IndexedNote, IndexListener, ProjectInfo } from "./indexEntries";
import { walkLayout } from "./layoutWalk";
import { NoteTable, toIndexedNote } from "./noteTable";
import { SAVE_SOON_MS, StartupCache } from "./startupCache";
import { statInBackground } from "./statInBackground";
import { classifyVaultPath, type VaultPathKind } from "./vaultPaths";

/** The longest `load` holds the event loop before it lets waiting I/O in. */
const GIVE_WAY_MS = 50;

type IndexedKind = Exclude<VaultPathKind, { kind: "other" }>;

export class VaultIndex {
  private notes = new NoteTable();
  private journalByDay = new Map<string, JournalEntry[]>();
  private projectsByName = new Map<string, ProjectInfo>();
  private proposalsById = new Map<string, Proposal>();
  /** Size and modification time of each file read, other than notes (which carry their own). */
  private readStats = new Map<string, { mtimeMs: number; size: number }>();
  private listeners = new Set<IndexListener>();
  private inFlight = new Map<string, Promise<void>>();
  private startupCache: StartupCache;
  private loaded = { indexed: 0, total: 0 };

  /** Grows with every change; lets readers keep results computed from an unchanged index. */
  version = 0;

  constructor(readonly root: string) {
    this.startupCache = new StartupCache(root, () => this.notes.notes());
  }

  /**
   * Reads every note, journal, project index and proposal once. With `cacheFile`, notes whose size
   * and modification time match the previous run's are taken from there instead of being re-read.
   */
  async load(cacheFile?: string): Promise<void> {
    const { projects, notes, others } = walkLayout(this.root);
    this.loaded = { indexed: 0, total: notes.length + others.length };
    // Reading a large vault for the first time takes a while: the event loop gets a turn now and
    // then, so the window can ask how far it is (the other requests wait for the index).
    let turnAt = performance.now();
    const nextTurn = () => new Promise<number>((resolve) => setImmediate(() => resolve(performance.now())));
    // The notes are checked against the disk on a worker while the cache is read here.
    const stats =
      cacheFile && existsSync(cacheFile)
        ? statInBackground(
            this.root,
            notes.map((n) => n.rel),
          )
        : null;
    const startup: IndexCache = cacheFile ? readIndexCache(cacheFile, this.root) : { notes: new Map<string, IndexedNote>(), sections: {} };
    const cache = startup.notes;
    const onDisk = stats && cache.size > 0 ? await stats.result() : null;
    let misses = 0;
    for (const p of projects) this.projectsByName.set(p, { name: p, indexMtimeMs: 0, indexContent: null });
    for (let i = 0; i < notes.length; i++) {
      this.loaded.indexed = i;
      if (performance.now() - turnAt >= GIVE_WAY_MS) turnAt = await nextTurn();
      const { rel, project, archived } = notes[i];
      const hit = onDisk ? cache.get(rel) : undefined;
      if (
        hit &&
        onDisk!.mtimeMs[i] === hit.mtimeMs &&
        onDisk!.size[i] === hit.size &&
        hit.project === project &&
        hit.archived === archived
      ) {
        this.notes.put(rel, hit);
        continue;
      }
      misses++;
      const file = readNow(`${this.root}/${rel}`);
      if (!file) continue; // gone since the listing
      const note = toIndexedNote(rel, project, archived, file.buf, file.mtimeMs);
      if (note) this.notes.put(rel, note);
    }
    for (const rel of others) {
      this.loaded.indexed++;
      if (performance.now() - turnAt >= GIVE_WAY_MS) turnAt = await nextTurn();
      const what = classifyVaultPath(rel);
      if (what.kind === "other") continue;
      const file = readNow(join(this.root, rel));
      this.apply(rel, what, file && { ...file, text: file.buf.toString("utf8") }, false);
    }
    this.loaded.indexed = this.loaded.total;
    if (cacheFile && this.notes.size >= CACHE_MIN_NOTES) {
      this.startupCache.keepIn(cacheFile, startup);
      if (misses > 0 || cache.size !== this.notes.size) this.startupCache.saveSoon(SAVE_SOON_MS);
    }
  }

  /** How far `load` is: files read (or taken from the start-up cache) of those it found. */
  loadProgress(): { indexed: number; total: number } {
    return { ...this.loaded };
  }

  /**
   * Files that differ on disk from what the index last read (changed, added or removed), and
   * project folders that came or went: what happened while nothing watched the vault.
   */
  changedOnDisk(): { files: string[]; projects: Array<[string, boolean]> } {
    const { projects, notes, others } = walkLayout(this.root);
    const files: string[] = [];
    const seen = new Set<string>();
    const check = (rel: string, known: { mtimeMs: number; size: number } | undefined) => {
      seen.add(rel);
      const st = statSync(join(this.root, rel), { throwIfNoEntry: false });
      if (!st?.isFile()) {
        if (known) files.push(rel);
      } else if (!known || st.mtimeMs !== known.mtimeMs || st.size !== known.size) files.push(rel);
    };
    for (const { rel } of notes) check(rel, this.notes.atPath(rel));
    for (const rel of others) if (classifyVaultPath(rel).kind !== "other") check(rel, this.readStats.get(rel));
    for (const rel of [...this.notes.paths(), ...this.readStats.keys()]) if (!seen.has(rel)) files.push(rel);
    const live = new Set(projects);
    const projectChanges: Array<[string, boolean]> = [];
    for (const p of live) if (!this.projectsByName.has(p)) projectChanges.push([p, true]);
    for (const p of this.projectsByName.keys()) if (p !== "library" && !live.has(p)) projectChanges.push([p, false]);
    return { files, projects: projectChanges };
  }

  /**
   * The start-up cache as read at load (its notes, changed or not since, and the sections other
   * modules kept), once: the first caller takes it, so its memory goes with its use.
   */
  takeStartupCache(): IndexCache | null {
    return this.startupCache.take();
  }

  /**
   * Keeps `provide()` in the start-up cache as section `name`, written with the notes of the same
   * moment; `provide` answers undefined while it has nothing whole to keep.
   */
  addCacheSection(name: string, provide: () => unknown): void {
    this.startupCache.addSection(name, provide);
  }

  /** Asks for the start-up cache to be written soon (a section has something new to keep). */
  requestCacheSave(): void {
    this.startupCache.saveSoon(SAVE_SOON_MS);
  }

  /** Re-reads one vault file (or notes its removal) and tells the subscribers. */
  async refreshFile(rel: string): Promise<void> {
    // One read at a time per file, so an older read never lands after a newer one.
    const prev = this.inFlight.get(rel) ?? Promise.resolve();
    this.version++;
    const next = prev.then(() => this.readInto(rel));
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

  private async readInto(rel: string): Promise<void> {
    const what = classifyVaultPath(rel);
    if (what.kind === "other") return;
    this.apply(rel, what, await readText(join(this.root, rel)), true);
  }

  /** Takes in what was read of `rel` (null: it is gone), telling the subscribers if `notify`. */
  private apply(rel: string, what: IndexedKind, file: (FileRead & { text: string }) | null, notify: boolean): void {
    if (what.kind !== "note") {
      if (file) this.readStats.set(rel, { mtimeMs: file.mtimeMs, size: file.buf.length });
      else this.readStats.delete(rel);
    }
    switch (what.kind) {
      case "note": {
        const previous = this.notes.remove(rel);
        const note = file ? toIndexedNote(rel, what.project, what.archived, file.buf, file.mtimeMs) : null;
        if (note) this.notes.put(rel, note);
        this.startupCache.saveSoon();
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
    return this.notes.withId(id);
  }

  /**
   * The note with this id or, for an id merged into another note, that note: where a link to the
   * id leads. Changes to a note (review, delete) go by `getNote`, never through a merged id.
   */
  resolveNote(id: string): IndexedNote | undefined {
    return this.notes.resolve(id);
  }

  getNoteByPath(rel: string): IndexedNote | undefined {
    return this.notes.atPath(rel);
  }

  /** Every indexed note, archived ones included (check `archived`). */
  listNotes(): IndexedNote[] {
    return [...this.notes.notes()];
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
    return [...this.projectsByName.keys()].filter((n) => n !== "library").sort(byProjectOrder);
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

/** `inbox` first, then by name regardless of case (and by case where only case differs). */
function byProjectOrder(a: string, b: string): number {
  if (a === "inbox") return -1;
  if (b === "inbox") return 1;
  const la = a.toLowerCase();
  const lb = b.toLowerCase();
  if (la !== lb) return la < lb ? -1 : 1;
  return a < b ? -1 : 1;
}
