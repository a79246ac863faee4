// The start-up cache while the app runs: what load read of it, handed once to whoever takes it;
// the sections other modules keep beside the notes; and the timer that writes it again after a
// quiet spell. A cache that is behind only costs start-up time, so it is never written in a hurry.
import { writeIndexCache, type IndexCache } from "./indexCache";
import type { IndexedNote } from "./indexEntries";

/** How soon the cache is written when something new is worth keeping (a section, a changed start). */
export const SAVE_SOON_MS = 2_000;
/** How long the cache waits after a note changed. */
const SAVE_AFTER_EDIT_MS = 30_000;

export class StartupCache {
  private file: string | null = null;
  private timer: NodeJS.Timeout | null = null;
  private readAtLoad: IndexCache | null = null;
  private sections = new Map<string, () => unknown>();

  constructor(
    private readonly vault: string,
    /** The index's notes of the moment the cache is written. */
    private readonly notes: () => Iterable<IndexedNote>,
  ) {}

  /** From now on the cache is kept in `file`; `read` is what load found there. */
  keepIn(file: string, read: IndexCache): void {
    this.file = file;
    this.readAtLoad = read;
  }

  /**
   * The cache as read at load (its notes, changed or not since, and the sections other modules
   * kept), once: the first caller takes it, so its memory goes with its use.
   */
  take(): IndexCache | null {
    const read = this.readAtLoad;
    this.readAtLoad = null;
    return read;
  }

  /**
   * Keeps `provide()` in the cache as section `name`, written with the notes of the same moment;
   * `provide` answers undefined while it has nothing whole to keep.
   */
  addSection(name: string, provide: () => unknown): void {
    this.sections.set(name, provide);
  }

  /** Writes the cache after `delayMs` unless a write is already waiting; nothing while no file is kept. */
  saveSoon(delayMs = SAVE_AFTER_EDIT_MS): void {
    if (!this.file || this.timer) return;
    const file = this.file;
    this.timer = setTimeout(() => {
      this.timer = null;
      void writeIndexCache(file, this.vault, this.notes(), this.collectSections()).catch(() => undefined);
    }, delayMs);
    this.timer.unref?.();
  }

  private collectSections(): Record<string, unknown> {
    const sections: Record<string, unknown> = {};
    for (const [name, provide] of this.sections) {
      try {
        const value = provide();
        if (value !== undefined) sections[name] = value;
      } catch {
        // A section that cannot be written is rebuilt at the next start instead.
      }
    }
    return sections;
  }
}
