// One queue for all git work on the vault. Writes are committed in the background after a short
// quiet spell; an agent's writes become their own commit with the agent as author.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { redactRemote } from "../sync/remoteUrl";
import { withFileLock } from "../vault/fileLock";
import { commitSubject, type TitleOf } from "./commitSubject";
import { runGit, runGitBytes, hasGitIdentity, identityArgs, GitError, type RunGitOptions } from "./runGit";
import { removeStaleIndexLock } from "./staleIndexLock";

export interface SyncState {
  remoteUrl: string;
  branch: string;
  ahead: number;
  behind: number;
  conflicts: string[];
  recentCommits: Array<{ hash: string; subject: string; author: string }>;
}

export const HUMAN = "human";

/** Author flag for an agent's commit. */
export function agentAuthor(agent: string): string {
  const name = agent.replace(/[<>\n]/g, "").trim() || "agent";
  return `${name} <${name.replace(/[^A-Za-z0-9._-]/g, "-")}@agents.sorvanta.local>`;
}

function splitZ(out: string): string[] {
  return out.split("\0").filter(Boolean);
}

const LOG_FORMAT = "--format=%h%x1f%s%x1f%an%x1e";

function parseLog(log: string): SyncState["recentCommits"] {
  return log
    .split("\x1e")
    .map((r) => r.trim())
    .filter(Boolean)
    .map((r) => {
      const [hash, subject, author] = r.split("\x1f");
      return { hash, subject, author };
    });
}

export class GitQueue {
  private chain: Promise<unknown> = Promise.resolve();
  private pending = new Map<string, Set<string>>();
  private timer: NodeJS.Timeout | null = null;
  // Looked up once; concurrent first calls share the lookup instead of each starting git twice.
  private identity: Promise<boolean> | null = null;
  private sync: SyncState = { remoteUrl: "", branch: "main", ahead: 0, behind: 0, conflicts: [], recentCommits: [] };
  private syncListeners = new Set<() => void>();
  private firstSync: Promise<void> | null = null;

  constructor(
    readonly vault: string,
    private readonly opts: { delayMs: number; log: (msg: string) => void; trackSync?: boolean; titleOf?: TitleOf },
  ) {}

  /** Runs `fn` after every git task queued before it; the single entrance for git work. */
  run<T>(fn: () => Promise<T>): Promise<T> {
    const next = this.chain.then(fn, fn);
    this.chain = next.catch(() => undefined);
    return next;
  }

  /** Runs git in the vault (inside a queued task), clearing a left-over index.lock first. */
  async git(args: string[], allowFail = false, options: Omit<RunGitOptions, "allowFail"> = {}): Promise<string> {
    this.identity ??= hasGitIdentity(this.vault);
    const identity = await this.identity;
    await removeStaleIndexLock(this.vault);
    return runGit(this.vault, [...identityArgs(identity), ...args], { ...options, allowFail });
  }

  /** Raw bytes of a git answer (file content from the index), inside a queued task. */
  gitBytes(args: string[]): Promise<Buffer> {
    return runGitBytes(this.vault, args);
  }

  /**
   * Runs a git command that only reads (inside a queued task). It needs no commit identity, so
   * it starts at once: at start the sync state is read while this process loads the vault index.
   */
  private read(args: string[]): Promise<string> {
    return runGit(this.vault, args, { allowFail: true });
  }

  /** Commits `paths` after the quiet spell; `author` is an agent's name, or absent for the user. */
  scheduleCommit(paths: string[], author: string = HUMAN): void {
    const set = this.pending.get(author) ?? new Set<string>();
    for (const p of paths) set.add(p);
    this.pending.set(author, set);
    if (this.timer) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.flush();
    }, this.opts.delayMs);
    this.timer.unref?.();
  }

  // Held across processes from an agent's write to its commit, and by every commit: otherwise
  // the app, seeing the agent's file change, could commit it first in the user's name.
  private commitLockHolders = 0;

  /** Runs `fn` while this process holds the vault's commit lock; no other process commits meanwhile. */
  async holdCommits<T>(fn: () => Promise<T>): Promise<T> {
    const held = async () => {
      this.commitLockHolders++;
      try {
        return await fn();
      } finally {
        this.commitLockHolders--;
      }
    };
    if (this.commitLockHolders > 0) return held();
    let entered = false;
    try {
      return await withFileLock(join(this.vault, ".git", "sorvanta-commits"), () => {
        entered = true;
        return held();
      });
    } catch (err) {
      if (entered) throw err;
      // A lock that cannot be had (held too long, no .git folder) must not stop commits.
      this.opts.log(`git: committing without the commit lock (${(err as Error).message})`);
      return held();
    }
  }

  /** Resolves once every git task queued so far is done. */
  idle(): Promise<void> {
    return this.run(async () => undefined);
  }

  /** Commits everything scheduled so far, now; `refresh` false leaves the sync state to the caller. */
  flush(refresh = true): Promise<void> {
    if (this.timer) {
      clearTimeout(this.timer);
      this.timer = null;
    }
    const batch = this.pending;
    this.pending = new Map();
    return this.run(() =>
      this.holdCommits(async () => {
        try {
          if (await this.midMerge()) {
            // Committing now would record conflict markers as resolved; wait for the user's choice.
            // The writes stay pending, to be committed (with their authors) once it is made.
            this.requeue(batch);
            this.opts.log("git: vault has unresolved conflicts; background commits wait");
            await this.refreshSyncNow();
            return;
          }
          for (const [author, paths] of batch) {
            if (author === HUMAN) continue;
            await this.commitPaths([...paths], author, agentAuthor(author));
          }
          if (batch.has(HUMAN) || batch.size === 0) await this.commitAll();
          if (refresh && this.opts.trackSync !== false) await this.refreshSyncNow();
        } catch (err) {
          // Still pending: the next commit or sync tries again (another git may have held the index).
          this.requeue(batch);
          this.opts.log(`git: ${(err as Error).message}`);
        }
      }),
    );
  }

  private requeue(batch: Map<string, Set<string>>): void {
    for (const [author, paths] of batch) {
      const set = this.pending.get(author) ?? new Set<string>();
      for (const p of paths) set.add(p);
      this.pending.set(author, set);
    }
  }

  /** True while a merge, rebase or cherry-pick waits for conflicts to be resolved. */
  private async midMerge(): Promise<boolean> {
    const gitDir = join(this.vault, ".git");
    for (const marker of ["MERGE_HEAD", "rebase-merge", "rebase-apply", "CHERRY_PICK_HEAD", "REVERT_HEAD"]) {
      if (existsSync(join(gitDir, marker))) return true;
    }
    return (await this.read(["ls-files", "-u", "-z"])) !== "";
  }

  /** True while a merge waits for conflicts to be resolved (background commits wait meanwhile). */
  inConflict(): Promise<boolean> {
    return this.midMerge();
  }

  private subject(staged: string, author: string): string {
    return commitSubject(splitZ(staged), author, this.opts.titleOf);
  }

  private async commitPaths(paths: string[], agent: string, author: string): Promise<void> {
    // Only paths git sees as changed: a path that never existed would stop `git add`.
    const status = splitZ(await this.git(["status", "--porcelain", "-z", "--no-renames", "--untracked-files=all", "--", ...paths]));
    const changed = status.map((s) => s.slice(3)).filter((p) => p && !p.startsWith(" "));
    if (changed.length === 0) return;
    await this.git(["add", "-A", "--", ...changed]);
    const staged = await this.git(["diff", "--cached", "--name-only", "-z"]);
    if (!staged) return;
    await this.git(["commit", "-q", "--no-verify", "-m", this.subject(staged, agent), `--author=${author}`]);
  }

  /**
   * Commits every change in the work tree now (inside a queued task); false when there was none.
   * `changed`, when the caller has just read the status, names the files for the subject.
   */
  async commitAll(changed?: string[]): Promise<boolean> {
    await this.git(["add", "-A"]);
    const staged = changed ? changed.join("\0") : await this.git(["diff", "--cached", "--name-only", "-z"]);
    if (!staged) return false;
    await this.git(["commit", "-q", "--no-verify", "-m", this.subject(staged, HUMAN)], changed !== undefined);
    return true;
  }

  /** The last known sync state; refreshed after every commit and by `refreshSync`. */
  syncState(): SyncState {
    return this.sync;
  }

  onSyncChange(listener: () => void): () => void {
    this.syncListeners.add(listener);
    return () => this.syncListeners.delete(listener);
  }

  refreshSync(): Promise<void> {
    const done = this.run(() => this.refreshSyncNow());
    this.firstSync ??= done;
    return done;
  }

  /** Resolves once the sync state has been read at least once. */
  syncReady(): Promise<void> {
    return (this.firstSync ??= this.refreshSync());
  }

  /** True while writes wait for their background commit. */
  hasPending(): boolean {
    return this.pending.size > 0;
  }

  /**
   * After a sync that ended clean, only the counts and the commit list can have changed: one git
   * call instead of the full read (inside a queued task).
   */
  async syncSettled(ahead: number, behind: number): Promise<void> {
    const log = await this.git(["log", "-10", LOG_FORMAT], true);
    this.sync = { ...this.sync, ahead, behind, conflicts: [], recentCommits: parseLog(log) };
    for (const l of this.syncListeners) l();
  }

  /** Reads the sync state again (inside a queued task). */
  async refreshSyncNow(): Promise<void> {
    try {
      // Read-only and independent, so they run side by side; none of them scans the work tree.
      const [refs, unmerged, log, remote] = await Promise.all([
        this.read(["for-each-ref", "--format=%(HEAD)%00%(refname:short)%00%(upstream:track,nobracket)", "refs/heads"]),
        this.read(["ls-files", "-u", "-z"]),
        this.read(["log", "-10", LOG_FORMAT]),
        this.read(["config", "--get", "remote.origin.url"]),
      ]);
      let branch = "";
      let ahead = 0;
      let behind = 0;
      for (const line of refs.split("\n")) {
        const [head, name, track] = line.split("\0");
        if (head !== "*") continue;
        branch = name;
        ahead = Number(/ahead (\d+)/.exec(track ?? "")?.[1] ?? 0);
        behind = Number(/behind (\d+)/.exec(track ?? "")?.[1] ?? 0);
      }
      if (!branch) branch = (await this.read(["symbolic-ref", "--short", "-q", "HEAD"])).trim() || "main";
      // Unmerged index entries: "<mode> <object> <stage>\t<path>", one per stage.
      const conflicts = [...new Set(splitZ(unmerged).map((e) => e.slice(e.indexOf("\t") + 1)))];
      const recentCommits = parseLog(log);
      this.sync = { remoteUrl: redactRemote(remote.trim()), branch, ahead, behind, conflicts, recentCommits };
      for (const l of this.syncListeners) l();
    } catch (err) {
      if (!(err instanceof GitError)) throw err;
      this.opts.log(`git: ${err.message}`);
    }
  }
}
