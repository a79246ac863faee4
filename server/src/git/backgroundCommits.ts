// Writes are committed in the background after a short quiet spell, on the git queue; an agent's
// writes become their own commit with the agent as author.
import { join } from "node:path";
import { withFileLock } from "../vault/fileLock";
import { agentAuthor, HUMAN } from "./commitAuthor";
import { commitSubject, type TitleOf } from "./commitSubject";
import type { GitQueue } from "./gitQueue";
import type { GitSession } from "./gitSession";
import { indexKnownClean, vaultInConflict } from "./mergeState";

export interface BackgroundCommitOptions {
  delayMs: number;
  log: (msg: string) => void;
  titleOf?: TitleOf;
  /**
   * Runs in the same queued task once a flush is done: after its commits when the flush was asked
   * to refresh, and always when the commits wait for a conflict to be resolved.
   */
  afterFlush?: (session: GitSession, waitsForConflict: boolean) => Promise<void>;
}

const splitZ = (out: string) => out.split("\0").filter(Boolean);

const LONGEST_RETRY_MS = 60_000;

/** The wait before the next try after `failures` failed commits in a row: doubling, up to a minute. */
export function retryDelay(delayMs: number, failures: number): number {
  return Math.min(Math.max(delayMs, 500) * 2 ** Math.max(0, failures - 1), LONGEST_RETRY_MS);
}

/** The trailer that names the agent session whose writes a commit holds. */
export const SESSION_TRAILER = "Sorvanta-Session";

export class BackgroundCommits {
  private pending = new Map<string, Set<string>>();
  private timer: NodeJS.Timeout | null = null;
  // Commits that failed in a row (another git held the index, say); each retry waits longer.
  private failures = 0;
  // Held across processes from an agent's write to its commit, and by every commit: otherwise
  // the app, seeing the agent's file change, could commit it first in the user's name.
  private commitLockHolders = 0;
  // The agent session this process writes for (one per MCP connection or command call).
  private session: string | null = null;

  constructor(
    private readonly queue: GitQueue,
    private readonly opts: BackgroundCommitOptions,
  ) {}

  /** Commits `paths` after the quiet spell; `author` is an agent's name, or absent for the user. */
  scheduleCommit(paths: string[], author: string = HUMAN): void {
    const set = this.pending.get(author) ?? new Set<string>();
    for (const p of paths) set.add(p);
    this.pending.set(author, set);
    this.flushAfter(this.opts.delayMs);
  }

  private flushAfter(ms: number): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.flush();
    }, ms);
    this.timer.unref?.();
  }

  /** Agents' commits from now on carry `Sorvanta-Session: id`, so a session's work can be found and undone. */
  setSession(id: string | null): void {
    this.session = id;
  }

  /** True while writes wait for their background commit. */
  hasPending(): boolean {
    return this.pending.size > 0;
  }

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
      return await withFileLock(join(this.queue.vault, ".git", "sorvanta-commits"), () => {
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

  /** Commits everything scheduled so far, now; `refresh` false leaves the sync state to the caller. */
  flush(refresh = true): Promise<void> {
    if (this.timer) {
      clearTimeout(this.timer);
      this.timer = null;
    }
    const batch = this.pending;
    this.pending = new Map();
    return this.queue.run((session) =>
      this.holdCommits(async () => {
        try {
          if (await vaultInConflict(this.queue.vault, session)) {
            // The writes stay pending, to be committed (with their authors) once the user chose.
            this.requeue(batch);
            this.opts.log("git: vault has unresolved conflicts; background commits wait");
            await this.opts.afterFlush?.(session, true);
            return;
          }
          for (const [author, paths] of batch) {
            if (author === HUMAN) continue;
            await this.commitPaths(session, [...paths], author, agentAuthor(author));
          }
          if (batch.has(HUMAN) || batch.size === 0) await this.commitAll(session);
          // Git commits no index that holds conflicts: the one it left holds none.
          indexKnownClean(this.queue.vault);
          this.failures = 0;
          if (refresh) await this.opts.afterFlush?.(session, false);
        } catch (err) {
          // Still pending, and tried again on its own: another git (the person's own, in a
          // terminal) may have held the index for a moment, and no later write may come.
          this.requeue(batch);
          this.opts.log(`git: ${(err as Error).message}`);
          this.failures += 1;
          if (!this.timer) this.flushAfter(retryDelay(this.opts.delayMs, this.failures));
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

  private subject(staged: string, author: string): string {
    return commitSubject(splitZ(staged), author, this.opts.titleOf);
  }

  private async commitPaths(session: GitSession, paths: string[], agent: string, author: string): Promise<void> {
    // Only paths git sees as changed: a path that never existed would stop `git add`.
    const status = splitZ(await session.git(["status", "--porcelain", "-z", "--no-renames", "--untracked-files=all", "--", ...paths]));
    const changed = status.map((s) => s.slice(3)).filter((p) => p && !p.startsWith(" "));
    if (changed.length === 0) return;
    await session.git(["add", "-A", "--", ...changed]);
    // What status called changed is what was staged: every task leaves the index committed, so
    // no second look at it (one git process less on each agent's write) is needed.
    const trailer = this.session ? ["-m", `${SESSION_TRAILER}: ${this.session}`] : [];
    await session.git(["commit", "-q", "--no-verify", "-m", this.subject(changed.join("\0"), agent), ...trailer, `--author=${author}`]);
  }

  /** Commits every change in the work tree now, in the user's name. */
  private async commitAll(session: GitSession): Promise<void> {
    await session.git(["add", "-A"]);
    const staged = await session.git(["diff", "--cached", "--name-only", "-z"]);
    if (!staged) return;
    await session.git(["commit", "-q", "--no-verify", "-m", this.subject(staged, HUMAN)]);
  }
}
