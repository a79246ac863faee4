// Watches a folder tree with one watch per folder (never one per file), so a vault of a hundred
// thousand notes needs a few hundred of the kernel's watches, not a hundred thousand. Each folder
// is watched on its own (not recursively); what a folder's event names is looked at again
// (lstat), and compared with what the folder held, to tell an added, changed or removed file, and
// to follow folders as they come and go. Nothing is stat-ed at start: a walk of the folders is
// enough to know their names. When the kernel has no watch left for a folder (other programs may
// hold them all), that folder is looked at again and again instead, until a watch is free.
import { watch, type FSWatcher } from "node:fs";
import { lstat, readdir } from "node:fs/promises";
import { join } from "node:path";

/** What happened, by path relative to the root with "/" separators. */
export interface FolderEvents {
  add?(rel: string): void;
  change?(rel: string): void;
  unlink?(rel: string): void;
  addDir?(rel: string): void;
  unlinkDir?(rel: string): void;
  error?(err: Error): void;
}

interface Folder {
  watcher: FSWatcher | null;
  files: Set<string>;
  dirs: Set<string>;
  /** For a folder without a watch: each entry's kind, time, size and inode when last looked at. */
  polled: Map<string, string> | null;
}

// Folders without a watch are looked at again after ten times as long as the last look took
// (a tenth of one core at most), but not more often than every POLL_MIN_MS or less than every
// POLL_MAX_MS.
const POLL_MIN_MS = 100;
const POLL_MAX_MS = 5000;
const POLL_IDLE_SHARE = 10;

const parentOf = (rel: string): [string, string] => {
  const at = rel.lastIndexOf("/");
  return at < 0 ? ["", rel] : [rel.slice(0, at), rel.slice(at + 1)];
};
const childOf = (dir: string, name: string): string => (dir ? `${dir}/${name}` : name);
const codeOf = (err: unknown): string | undefined => (err as NodeJS.ErrnoException | null)?.code;

export class FolderWatcher {
  private readonly m_folders = new Map<string, Folder>();
  /** Paths being looked at; true when another event came in meanwhile, so they are looked at again. */
  private readonly m_checking = new Map<string, boolean>();
  private m_closed = false;
  private m_unwatched = 0;
  private m_pollTimer: NodeJS.Timeout | null = null;
  /** Settles once every folder present at start is watched. */
  readonly ready: Promise<void>;

  constructor(
    private readonly m_root: string,
    private readonly m_ignored: (rel: string) => boolean,
    private readonly m_events: FolderEvents,
    /** Sets one folder's watch; a test hands in one that runs out of watches. */
    private readonly m_watch: typeof watch = watch,
  ) {
    this.ready = this.addFolder("", false);
  }

  /** How many folders have a watch of their own. */
  get watchCount(): number {
    let n = 0;
    for (const folder of this.m_folders.values()) if (folder.watcher) n++;
    return n;
  }

  /** How many folders are looked at again and again, for want of a watch. */
  get polledCount(): number {
    let n = 0;
    for (const folder of this.m_folders.values()) if (folder.polled) n++;
    return n;
  }

  close(): Promise<void> {
    this.m_closed = true;
    if (this.m_pollTimer) clearTimeout(this.m_pollTimer);
    for (const folder of this.m_folders.values()) folder.watcher?.close();
    this.m_folders.clear();
    return Promise.resolve();
  }

  private emitError(err: unknown): void {
    this.m_events.error?.(err instanceof Error ? err : new Error(String(err)));
  }

  /** Watches a folder, then learns (and, for a new folder, announces) what it holds. */
  private async addFolder(rel: string, announce: boolean): Promise<void> {
    if (this.m_closed || this.m_folders.has(rel)) return;
    const folder: Folder = { watcher: null, files: new Set(), dirs: new Set(), polled: null };
    this.m_folders.set(rel, folder);
    // Watched before it is read: whatever lands in it meanwhile is then seen one way or the other.
    const watcher = this.watchFolder(rel);
    if (watcher === "no watch left") await this.pollInstead(rel, folder);
    else folder.watcher = watcher;
    let entries;
    try {
      entries = await readdir(join(this.m_root, rel), { withFileTypes: true });
    } catch (err) {
      // Gone already, or not a folder any more: its parent's event says so.
      if (codeOf(err) !== "ENOENT" && codeOf(err) !== "ENOTDIR") this.emitError(err);
      return;
    }
    if (this.m_folders.get(rel) !== folder) return;
    const subfolders: Promise<void>[] = [];
    for (const entry of entries) {
      const child = childOf(rel, entry.name);
      if (this.m_ignored(child)) continue;
      if (entry.isDirectory()) {
        if (folder.dirs.has(entry.name)) continue;
        folder.dirs.add(entry.name);
        if (announce) this.m_events.addDir?.(child);
        subfolders.push(this.addFolder(child, announce));
      } else if (!folder.files.has(entry.name)) {
        folder.files.add(entry.name);
        if (announce) this.m_events.add?.(child);
      }
    }
    await Promise.all(subfolders);
  }

  private watchFolder(rel: string): FSWatcher | null | "no watch left" {
    try {
      const watcher = this.m_watch(join(this.m_root, rel), { persistent: true }, (_type, name) => {
        if (name === null || name === undefined) this.rescan(rel);
        else this.onEntry(rel, String(name));
      });
      watcher.on("error", () => {
        // The folder went away (or was replaced): its parent's event removes or re-reads it.
        watcher.close();
        const folder = this.m_folders.get(rel);
        if (folder?.watcher === watcher) folder.watcher = null;
        if (rel !== "") this.check(rel);
      });
      return watcher;
    } catch (err) {
      if (codeOf(err) === "ENOENT" || codeOf(err) === "ENOTDIR") return null;
      // Out of watches (ENOSPC): say so once; the folder is looked at again and again instead.
      if (this.m_unwatched++ === 0) {
        this.emitError(
          new Error(
            `cannot watch ${rel || "the vault"} (${codeOf(err) ?? String(err)}): folders without a watch are read again and again ` +
              "instead; raise fs.inotify.max_user_watches or close programs that hold many watches",
          ),
        );
      }
      return "no watch left";
    }
  }

  /** Remembers what the folder holds now, and looks at it again and again. */
  private async pollInstead(rel: string, folder: Folder): Promise<void> {
    folder.polled = new Map();
    this.schedulePoll(POLL_MIN_MS);
    await this.lookAt(rel, folder, false).catch((err: unknown) => this.emitError(err));
  }

  private schedulePoll(delayMs: number): void {
    if (this.m_pollTimer || this.m_closed) return;
    this.m_pollTimer = setTimeout(() => void this.pollAll(), delayMs);
    this.m_pollTimer.unref();
  }

  private async pollAll(): Promise<void> {
    const started = performance.now();
    try {
      for (const [rel, folder] of [...this.m_folders]) {
        if (this.m_closed) return;
        if (!folder.polled || this.m_folders.get(rel) !== folder) continue;
        // A watch may have been freed meanwhile; the last look then covers the time without one.
        const watcher = this.watchFolder(rel);
        if (watcher !== "no watch left") folder.watcher = watcher;
        await this.lookAt(rel, folder, true);
        if (folder.watcher) folder.polled = null;
      }
    } catch (err) {
      this.emitError(err);
    }
    this.m_pollTimer = null;
    const took = performance.now() - started;
    if (this.polledCount > 0) this.schedulePoll(Math.min(POLL_MAX_MS, Math.max(POLL_MIN_MS, POLL_IDLE_SHARE * took)));
  }

  /** Reads a polled folder's entries; with `compare`, checks those that differ from the last look. */
  private async lookAt(rel: string, folder: Folder, compare: boolean): Promise<void> {
    let entries;
    try {
      entries = await readdir(join(this.m_root, rel), { withFileTypes: true });
    } catch {
      return; // gone: its parent says so
    }
    const seen = new Map<string, string>();
    await Promise.all(
      entries.map(async (entry) => {
        if (this.m_ignored(childOf(rel, entry.name))) return;
        try {
          const st = await lstat(join(this.m_root, rel, entry.name));
          seen.set(entry.name, st.isDirectory() ? "folder" : `${st.mtimeMs}:${st.ctimeMs}:${st.size}:${st.ino}`);
        } catch {
          // gone meanwhile
        }
      }),
    );
    const before = folder.polled;
    if (this.m_closed || this.m_folders.get(rel) !== folder || !before) return;
    folder.polled = seen;
    if (!compare) return;
    for (const [name, mark] of seen) if (before.get(name) !== mark) this.onEntry(rel, name);
    for (const name of before.keys()) if (!seen.has(name)) this.onEntry(rel, name);
  }

  private onEntry(dir: string, name: string): void {
    const rel = childOf(dir, name);
    if (!this.m_ignored(rel)) this.check(rel);
  }

  /** The folder's event named no file: everything it held or holds is looked at. */
  private rescan(dir: string): void {
    const folder = this.m_folders.get(dir);
    if (!folder) return;
    for (const name of [...folder.files, ...folder.dirs]) this.onEntry(dir, name);
    readdir(join(this.m_root, dir)).then(
      (names) => names.forEach((name) => this.onEntry(dir, name)),
      () => undefined,
    );
  }

  private check(rel: string): void {
    if (this.m_checking.has(rel)) {
      this.m_checking.set(rel, true);
      return;
    }
    this.m_checking.set(rel, false);
    void this.checkUntilQuiet(rel);
  }

  private async checkUntilQuiet(rel: string): Promise<void> {
    try {
      do {
        this.m_checking.set(rel, false);
        await this.checkOnce(rel);
      } while (this.m_checking.get(rel) === true && !this.m_closed);
    } catch (err) {
      this.emitError(err);
    } finally {
      this.m_checking.delete(rel);
    }
  }

  private async checkOnce(rel: string): Promise<void> {
    const [dir, name] = parentOf(rel);
    if (this.m_closed || !this.m_folders.has(dir)) return;
    let isDir = false;
    let exists = true;
    try {
      isDir = (await lstat(join(this.m_root, rel))).isDirectory();
    } catch (err) {
      if (codeOf(err) !== "ENOENT" && codeOf(err) !== "ENOTDIR") throw err;
      exists = false;
    }
    const parent = this.m_folders.get(dir);
    if (this.m_closed || !parent) return;
    if (parent.dirs.has(name) && !(exists && isDir)) {
      parent.dirs.delete(name);
      this.removeFolder(rel);
    }
    if (parent.files.has(name) && !(exists && !isDir)) {
      parent.files.delete(name);
      this.m_events.unlink?.(rel);
    }
    if (exists && !isDir) {
      // Every event on a file that is still there is a change: content, a replacement by
      // rename, or its times. Equal sizes and times within the clock's step prove nothing.
      if (parent.files.has(name)) this.m_events.change?.(rel);
      else {
        parent.files.add(name);
        this.m_events.add?.(rel);
      }
    } else if (exists && isDir && !parent.dirs.has(name)) {
      parent.dirs.add(name);
      this.m_events.addDir?.(rel);
      await this.addFolder(rel, true);
    }
  }

  /** A folder went away: its files and folders are announced as gone, deepest first. */
  private removeFolder(rel: string): void {
    const folder = this.m_folders.get(rel);
    if (!folder) return;
    this.m_folders.delete(rel);
    folder.watcher?.close();
    folder.polled = null;
    for (const name of folder.dirs) this.removeFolder(childOf(rel, name));
    for (const name of folder.files) this.m_events.unlink?.(childOf(rel, name));
    this.m_events.unlinkDir?.(rel);
  }
}
