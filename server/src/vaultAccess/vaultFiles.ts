// The vault's files as every feature reads and writes them: paths confined to the vault, writes
// atomic, and each change reported to the index, the change stream and the git queue.
import { promises as fs } from "node:fs";
import { dirname } from "node:path";
import type { ChangeBus } from "../events/changeBus";
import type { BackgroundCommits } from "../git/backgroundCommits";
import { HUMAN } from "../git/commitAuthor";
import type { VaultIndex } from "../index/vaultIndex";
import { readWithHash, writeFileAtomic } from "../vault/atomic";
import { withFileLock } from "../vault/fileLock";
import { confinePath, PathRefused } from "../vault/paths";
import { listFilesUnder } from "../vault/walkTree";
import { VaultPathError } from "./vaultPathError";

export interface WriteOptions {
  /** The agent that wrote it; absent or "human" for the user. Sets the git author. */
  author?: string;
}

/** Who hears of a change: the index, the change stream and the background commits. */
export interface ChangeListeners {
  index: VaultIndex;
  changes: ChangeBus;
  commits: BackgroundCommits;
}

export class VaultFiles {
  constructor(
    /** Absolute, symlink-free path of the vault folder. */
    readonly vault: string,
    private readonly listeners: ChangeListeners,
  ) {}

  /**
   * Confines a vault-relative path (decoded once by the HTTP layer) to the vault. Refuses absolute
   * paths, `..`, NUL, backslashes, still-encoded forms, the .git folder and symlinks leading out
   * with a VaultPathError. Returns the absolute path and the normalised relative one.
   */
  resolveVaultPath(rel: string): { abs: string; rel: string } {
    try {
      return confinePath(this.vault, rel);
    } catch (err) {
      if (err instanceof PathRefused) throw new VaultPathError(rel, err.reason);
      throw err;
    }
  }

  /** Reads a vault file as text with its version hash (SHA-256 of the bytes); null if missing. */
  async readFile(rel: string): Promise<{ content: string; hash: string } | null> {
    return readWithHash(this.resolveVaultPath(rel).abs);
  }

  /**
   * Writes a vault file atomically (temp file in the same folder, fsync, rename, fsync folder),
   * updates the index, announces the change and schedules a git commit. Returns the new hash.
   */
  async writeFileAtomic(rel: string, data: string | Buffer, options?: WriteOptions): Promise<string> {
    const target = this.resolveVaultPath(rel);
    const hash = await writeFileAtomic(target.abs, data);
    await this.touched([target.rel], options);
    return hash;
  }

  /** Moves a vault file or folder (parents created); same bookkeeping as a write. */
  async moveFile(fromRel: string, toRel: string, options?: WriteOptions): Promise<void> {
    const from = this.resolveVaultPath(fromRel);
    const to = this.resolveVaultPath(toRel);
    await fs.mkdir(dirname(to.abs), { recursive: true });
    await fs.rename(from.abs, to.abs);
    const st = await fs.stat(to.abs);
    const moved = st.isDirectory() ? await listFilesUnder(to.abs, to.rel) : [to.rel];
    const gone = moved.map((r) => from.rel + r.slice(to.rel.length));
    await this.touched([...gone, ...moved], options);
  }

  /** Runs `fn` holding the cross-process lock of a vault file (journal appends use it too). */
  withFileLock<T>(rel: string, fn: () => Promise<T>): Promise<T> {
    return withFileLock(this.resolveVaultPath(rel).abs, fn);
  }

  /** Tells the index, the change stream and git that files changed (after a write of your own). */
  async touched(rels: string[], options: WriteOptions = {}): Promise<void> {
    const { index, changes, commits } = this.listeners;
    await Promise.all(rels.map((r) => index.refreshFile(r)));
    changes.notify(rels);
    commits.scheduleCommit(rels, options.author ?? HUMAN);
  }
}
