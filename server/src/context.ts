// The ServerContext: everything a route module needs to work on the vault. The app builds one,
// loads its index, and only then hands it to every registration function in http/features.ts.
//
// Exports:
//   ServerContext        the type handed to every route module (fields documented below)
//   createContext(vault, options)   builds it over an existing vault folder (see initVault)
//   NoteEnricher         extra fields for GET /api/notes/{id} (e.g. related notes, link previews)
import { promises as fs } from "node:fs";
import { dirname } from "node:path";
import { ApiError } from "./errors";
import { ChangeBus } from "./events/changeBus";
import { GitQueue, HUMAN } from "./git/gitQueue";
import { VaultIndex, type IndexedNote } from "./index/vaultIndex";
import { readConfig, type LocalConfig } from "./settings/configStore";
import { listFilesUnder } from "./vault/walkTree";
import { readWithHash, sha256, writeFileAtomic as writeAtomicAbs } from "./vault/atomic";
import { withFileLock as withLockAbs } from "./vault/fileLock";
import { confinePath, PathRefused } from "./vault/paths";

/** Adds fields to the answer of GET /api/notes/{id}; runs after the note's own fields are set. */
export type NoteEnricher = (note: IndexedNote, ctx: ServerContext) => Promise<Record<string, unknown>> | Record<string, unknown>;

export interface WriteOptions {
  /** The agent that wrote it; absent or "human" for the user. Sets the git author. */
  author?: string;
}

export interface ServerContext {
  /** Absolute, symlink-free path of the vault folder. */
  readonly vault: string;
  /** The port the app listens on (0 until it listens). */
  port: number;
  /** Logs one line to stderr. Never pass secrets or request bodies. */
  log(message: string): void;

  /**
   * Confines a vault-relative path (decoded once by the HTTP layer) to the vault. Refuses absolute
   * paths, `..`, NUL, backslashes, still-encoded forms, the .git folder and symlinks leading out
   * with ApiError 403. Returns the absolute path and the normalised relative one.
   */
  resolveVaultPath(rel: string): { abs: string; rel: string };
  /** Reads a vault file as text with its version hash (SHA-256 of the bytes); null if missing. */
  readFile(rel: string): Promise<{ content: string; hash: string } | null>;
  /**
   * Writes a vault file atomically (temp file in the same folder, fsync, rename, fsync folder),
   * updates the index, announces the change and schedules a git commit. Returns the new hash.
   */
  writeFileAtomic(rel: string, data: string | Buffer, options?: WriteOptions): Promise<string>;
  /** Moves a vault file or folder (parents created); same bookkeeping as a write. */
  moveFile(fromRel: string, toRel: string, options?: WriteOptions): Promise<void>;
  /** Runs `fn` holding the cross-process lock of a vault file (journal appends use it too). */
  withFileLock<T>(rel: string, fn: () => Promise<T>): Promise<T>;
  /** Tells the index, the change stream and git that files changed (after a write of your own). */
  touched(rels: string[], options?: WriteOptions): Promise<void>;
  /** SHA-256 hex of bytes or text, the version `hash` of the API. */
  hash(data: string | Buffer): string;

  /** The in-memory index: getNote(id), listNotes(), journalDay(date), projects(), subscribe(fn). */
  readonly index: VaultIndex;
  /** The one git queue: scheduleCommit(paths, agent?), run(task), git(args), syncState(). */
  readonly git: GitQueue;
  /** Shortcut for git.scheduleCommit. */
  scheduleCommit(paths: string[], author?: string): void;
  /** Coalesced change events (`vault-changed`): notify(paths), subscribe(listener). */
  readonly changes: ChangeBus;
  /** Enrichers for GET /api/notes/{id}; append yours at registration. */
  readonly noteEnrichers: NoteEnricher[];
  /** Machine-local settings (never in the vault). Secrets inside are not masked: mask before answering. */
  readConfig(): Promise<LocalConfig>;
}

export interface ContextOptions {
  commitDelayMs?: number;
  eventWindowMs?: number;
  /** Keep the git sync state current after commits (the app does; one-shot commands need not). */
  trackSync?: boolean;
  log?: (message: string) => void;
}

export function createContext(vault: string, options: ContextOptions = {}): ServerContext {
  const log = options.log ?? ((m: string) => process.stderr.write(`[sorvanta] ${m}\n`));
  const index = new VaultIndex(vault);
  const git = new GitQueue(vault, {
    delayMs: options.commitDelayMs ?? 1500,
    log,
    trackSync: options.trackSync,
    titleOf: (rel) => index.getNoteByPath(rel)?.title,
  });
  const changes = new ChangeBus(options.eventWindowMs ?? 60);

  const resolveVaultPath = (rel: string) => {
    try {
      return confinePath(vault, rel);
    } catch (err) {
      if (err instanceof PathRefused)
        throw new ApiError(403, "path refused", `The path "${String(rel).slice(0, 200)}" is not inside the vault (${err.reason}).`);
      throw err;
    }
  };

  const touched = async (rels: string[], opts: WriteOptions = {}) => {
    await Promise.all(rels.map((r) => index.refreshFile(r)));
    changes.notify(rels);
    git.scheduleCommit(rels, opts.author ?? HUMAN);
  };

  const ctx: ServerContext = {
    vault,
    port: 0,
    log,
    resolveVaultPath,
    async readFile(rel) {
      return readWithHash(resolveVaultPath(rel).abs);
    },
    async writeFileAtomic(rel, data, opts) {
      const target = resolveVaultPath(rel);
      const hash = await writeAtomicAbs(target.abs, data);
      await touched([target.rel], opts);
      return hash;
    },
    async moveFile(fromRel, toRel, opts) {
      const from = resolveVaultPath(fromRel);
      const to = resolveVaultPath(toRel);
      await fs.mkdir(dirname(to.abs), { recursive: true });
      await fs.rename(from.abs, to.abs);
      const st = await fs.stat(to.abs);
      const moved = st.isDirectory() ? await listFilesUnder(to.abs, to.rel) : [to.rel];
      const gone = moved.map((r) => from.rel + r.slice(to.rel.length));
      await touched([...gone, ...moved], opts);
    },
    withFileLock(rel, fn) {
      return withLockAbs(resolveVaultPath(rel).abs, fn);
    },
    touched,
    hash: sha256,
    index,
    git,
    scheduleCommit: (paths, author) => git.scheduleCommit(paths, author),
    changes,
    noteEnrichers: [],
    readConfig: () => readConfig(),
  };
  return ctx;
}
