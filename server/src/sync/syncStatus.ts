// What the settings page shows of git sync: the branch, commits ahead of and behind the remote,
// paths in conflict and the recent commits. Read on the git queue after commits and syncs.
import { GitError } from "../git/runGit";
import type { GitQueue } from "../git/gitQueue";
import type { GitSession } from "../git/gitSession";
import { redactRemote } from "./remoteUrl";
import type { SyncProblem, SyncState } from "@sorvanta/contract/syncRecords";
export type { SyncState };

const LOG_FORMAT = "--format=%h%x1f%s%x1f%an%x1e";

const splitZ = (out: string) => out.split("\0").filter(Boolean);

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

export class SyncStatus {
  private state: SyncState = { remoteUrl: "", branch: "main", ahead: 0, behind: 0, conflicts: [], recentCommits: [], problem: null };
  private listeners = new Set<() => void>();
  private firstRead: Promise<void> | null = null;

  constructor(
    private readonly queue: GitQueue,
    private readonly log: (msg: string) => void,
  ) {}

  /** The last known sync state; read again after every commit and by `refresh`. */
  current(): SyncState {
    return this.state;
  }

  /** Records the last sync's or fetch's failure (null: it succeeded); answers whether it changed. */
  setProblem(problem: SyncProblem | null): boolean {
    if (JSON.stringify(problem) === JSON.stringify(this.state.problem)) return false;
    this.state = { ...this.state, problem };
    this.changed();
    return true;
  }

  onChange(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Reads the sync state again, queued behind the git work before it. */
  refresh(): Promise<void> {
    const done = this.queue.run((session) => this.refreshNow(session));
    this.firstRead ??= done;
    return done;
  }

  /** Resolves once the sync state has been read at least once. */
  ready(): Promise<void> {
    return (this.firstRead ??= this.refresh());
  }

  /**
   * After a sync that ended clean, only the counts and the commit list can have changed: one git
   * call instead of the full read (inside a queued task).
   */
  async settled(session: GitSession, ahead: number, behind: number): Promise<void> {
    const log = await session.git(["log", "-10", LOG_FORMAT], true);
    this.state = { ...this.state, ahead, behind, conflicts: [], recentCommits: parseLog(log) };
    this.changed();
  }

  /** Reads the sync state again (inside a queued task). */
  async refreshNow(session: GitSession): Promise<void> {
    try {
      // Read-only and independent, so they run side by side; none of them scans the work tree.
      const [refs, unmerged, log, remote] = await Promise.all([
        session.read(["for-each-ref", "--format=%(HEAD)%00%(refname:short)%00%(upstream:track,nobracket)", "refs/heads"]),
        session.read(["ls-files", "-u", "-z"]),
        session.read(["log", "-10", LOG_FORMAT]),
        session.read(["config", "--get", "remote.origin.url"]),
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
      if (!branch) branch = (await session.read(["symbolic-ref", "--short", "-q", "HEAD"])).trim() || "main";
      // Unmerged index entries: "<mode> <object> <stage>\t<path>", one per stage.
      const conflicts = [...new Set(splitZ(unmerged).map((e) => e.slice(e.indexOf("\t") + 1)))];
      this.state = {
        ...this.state,
        remoteUrl: redactRemote(remote.trim()),
        branch,
        ahead,
        behind,
        conflicts,
        recentCommits: parseLog(log),
      };
      this.changed();
    } catch (err) {
      if (!(err instanceof GitError)) throw err;
      this.log(`git: ${err.message}`);
    }
  }

  private changed(): void {
    for (const l of this.listeners) l();
  }
}
