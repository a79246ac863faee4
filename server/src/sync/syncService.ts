// Git sync between devices: save the remote, sync (commit, fetch, merge, push), resolve conflicts,
// and a quiet background fetch that keeps ahead/behind current. Every step runs in the one git
// queue; one sync at a time.
import { existsSync, promises as fs } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, conflict } from "../errors";
import type { GitSession } from "../git/gitSession";
import { GitError } from "../git/runGit";
import { resolveConflict, showLocalSide, unmergedPaths, type ResolveOutcome } from "./conflicts";
import { networkGit, remoteSettings } from "./networkGit";
import { checkRemoteUrl, safeGitMessage } from "./remoteUrl";

import type { SyncResult } from "@sorvanta/contract/syncRecords";
import { syncProblem, type SyncProblem } from "./syncProblem";
export type { SyncResult };

/** How often the quiet fetch runs while a remote is saved. */
export const BACKGROUND_FETCH_MS = 5 * 60_000;
const FIRST_FETCH_MS = 30_000;

const splitZ = (out: string) => out.split("\0").filter(Boolean);
const result = (synced: boolean, reason = "", pushError = "", pulled = 0, pushed = 0, problem: SyncProblem | null = null): SyncResult => ({
  synced,
  reason,
  pushError,
  pulled,
  pushed,
  problem,
});
const failed = (reason: string, problem: SyncProblem, pushError = "", pulled = 0): SyncResult =>
  result(false, reason, pushError, pulled, 0, problem);

export class SyncService {
  private running = false;
  private fetching = false;
  private timer: NodeJS.Timeout | null = null;
  private firstFetch: NodeJS.Timeout | null = null;
  private lastFetchError = "";
  /** The problem shown came from a fetch, so the next good fetch clears it (a failed push stays until a sync succeeds). */
  private problemFromFetch = false;
  private remoteCache: { stamp: string; url: string; sshCommand: string } | null = null;

  constructor(private readonly ctx: VaultAccess) {}

  private async count(session: GitSession, range: string): Promise<number> {
    return Number((await session.git(["rev-list", "--count", range], true)).trim()) || 0;
  }

  /** Saves (or, when empty, removes) the vault's remote `origin`. */
  async saveRemote(input: unknown): Promise<{ remoteUrl: string }> {
    const check = checkRemoteUrl(input);
    if (!check.ok) throw badRequest(check.error, check.hint);
    const url = check.url;
    await this.ctx.git.run(async (session) => {
      try {
        const has = (await session.git(["remote"], true)).split("\n").includes("origin");
        if (url === "") {
          if (has) await session.git(["remote", "remove", "origin"]);
        } else {
          await session.git(["remote", has ? "set-url" : "add", "--", "origin", url]);
          // The branch follows origin's branch of the same name, so ahead/behind can be counted
          // from the first fetch on, before anything was ever pushed.
          const branch = await this.branchName();
          if (branch) {
            await session.git(["config", `branch.${branch}.remote`, "origin"]);
            await session.git(["config", `branch.${branch}.merge`, `refs/heads/${branch}`]);
          }
        }
      } catch (err) {
        if (err instanceof GitError) throw badRequest("remote not saved", safeGitMessage(err.stderr, url));
        throw err;
      }
      await this.ctx.syncStatus.refreshNow(session);
    });
    this.lastFetchError = "";
    this.remoteCache = null;
    // A new remote starts with a clean slate: the old one's failure says nothing about it.
    this.ctx.syncStatus.setProblem(null);
    this.problemFromFetch = false;
    this.ctx.changes.notify([]);
    return { remoteUrl: url };
  }

  /** Commits what is pending, fetches, merges the remote branch and pushes. One at a time. */
  async run(): Promise<SyncResult> {
    if (this.running) throw conflict("sync running", "A sync is already running; wait for it to finish, then try again.");
    this.running = true;
    try {
      // What is pending is committed first, agents' writes with their agent as author. Every
      // write of the vault, the app's own and others' seen by the watcher, is pending until then.
      const committed = this.ctx.commits.hasPending();
      if (committed) await this.ctx.commits.flush(false);
      const outcome = await this.ctx.git.run((session) => this.syncSteps(session, committed));
      this.ctx.syncStatus.setProblem(outcome.problem);
      this.problemFromFetch = outcome.reason.startsWith("could not fetch");
      this.ctx.changes.notify([]);
      return outcome;
    } finally {
      this.running = false;
    }
  }

  /** The saved remote and ssh command, read again only when .git/config changed. */
  private async remote(session: GitSession): Promise<{ url: string; sshCommand: string }> {
    const stamp = await fs.stat(join(this.ctx.vault, ".git", "config")).then(
      (st) => `${st.mtimeMs}:${st.size}`,
      () => "",
    );
    if (!this.remoteCache || this.remoteCache.stamp !== stamp) this.remoteCache = { stamp, ...(await remoteSettings(session)) };
    return this.remoteCache;
  }

  /** The branch HEAD names, read from .git/HEAD as git does; "" when detached. */
  private async branchName(): Promise<string> {
    const head = await fs.readFile(join(this.ctx.vault, ".git", "HEAD"), "utf8").catch(() => "");
    return /^ref: refs\/heads\/(.+)$/m.exec(head)?.[1].trim() ?? "";
  }

  // Each step is one git process at most: on a busy machine starting git costs more than its work.
  private async syncSteps(session: GitSession, committed: boolean): Promise<SyncResult> {
    const { url: remote, sshCommand } = await this.remote(session);
    if (!remote) return result(false, "no remote saved; the vault is kept in local git only");
    const check = checkRemoteUrl(remote);
    if (!check.ok)
      return failed(`the saved remote is refused: ${check.hint}`, {
        error: "The saved remote is refused",
        hint: `${check.hint} Save Remote again with an accepted address.`,
        details: "",
      });
    if (existsSync(join(this.ctx.vault, ".git", "MERGE_HEAD"))) {
      const open = await unmergedPaths(session);
      if (open.length > 0) {
        await this.ctx.syncStatus.refreshNow(session);
        return result(false, `${open.length} conflict${open.length === 1 ? "" : "s"} to resolve first: choose Keep Local or Use Remote`);
      }
      await session.git(["commit", "-q", "--no-verify", "--no-edit"]);
    }
    const branch = await this.branchName();
    if (!branch)
      return failed("the vault is not on a branch; check it out in a terminal first", {
        error: "The vault is not on a branch",
        hint: "Check out a branch in a terminal in the vault (git switch main), then Sync Now again.",
        details: "",
      });

    try {
      await networkGit(session, sshCommand, ["fetch", "--quiet", "--no-tags", "origin"]);
    } catch (err) {
      if (!(err instanceof GitError)) throw err;
      if (committed) await this.ctx.syncStatus.refreshNow(session);
      return failed(`could not fetch: ${safeGitMessage(err.stderr, remote)}`, syncProblem("fetch", err.stderr, remote));
    }
    this.lastFetchError = "";
    const remoteRef = `refs/remotes/origin/${branch}`;
    // "ahead<TAB>behind"; fails when the remote has no such branch yet.
    const counts = (await session.git(["rev-list", "--left-right", "--count", `HEAD...${remoteRef}`], true)).trim();
    const remoteHasBranch = /^\d+\s+\d+$/.test(counts);
    const [aheadAtStart, pulled] = remoteHasBranch ? counts.split(/\s+/).map(Number) : [1, 0];
    let ahead = aheadAtStart;

    if (pulled > 0) {
      const outcome = await this.merge(session, remoteRef, branch, pulled);
      if (outcome) {
        await this.ctx.syncStatus.refreshNow(session);
        return outcome;
      }
      ahead = await this.count(session, `${remoteRef}..HEAD`);
    }
    let pushed = 0;
    if (ahead > 0) {
      try {
        await networkGit(session, sshCommand, ["push", "--quiet", "-u", "origin", `HEAD:refs/heads/${branch}`]);
      } catch (err) {
        if (!(err instanceof GitError)) throw err;
        await this.ctx.syncStatus.refreshNow(session);
        return failed("", syncProblem("push", err.stderr, remote), safeGitMessage(err.stderr, remote), pulled);
      }
      pushed = remoteHasBranch ? ahead : await this.count(session, "HEAD");
    }
    const before = this.ctx.syncStatus.current();
    if (committed || pulled || pushed || before.ahead !== 0 || before.behind !== 0 || before.conflicts.length)
      await this.ctx.syncStatus.settled(session, 0, 0);
    return result(true, pulled === 0 && pushed === 0 ? "already up to date" : "", "", pulled, pushed);
  }

  /** Merges the fetched branch; answers the sync's end when it cannot go on (conflicts, failure). */
  private async merge(session: GitSession, remoteRef: string, branch: string, commits: number): Promise<SyncResult | null> {
    const before = (await session.git(["rev-parse", "HEAD"])).trim();
    const subject = `sync: merge ${commits} commit${commits === 1 ? "" : "s"} from origin/${branch}`;
    try {
      await session.git(["merge", "-q", "--no-edit", "--no-verify", "--allow-unrelated-histories", "-m", subject, remoteRef]);
    } catch (err) {
      if (!(err instanceof GitError)) throw err;
      const paths = await unmergedPaths(session);
      if (paths.length === 0) {
        await session.git(["merge", "--abort"], true);
        return failed(`could not merge: ${safeGitMessage(err.stderr)}`, syncProblem("merge", err.stderr));
      }
      await showLocalSide(this.ctx, session, paths);
      await this.announce(session, before);
      return result(
        false,
        `${paths.length} conflict${paths.length === 1 ? "" : "s"}: choose Keep Local or Use Remote on the settings page`,
        "",
        commits,
        0,
      );
    }
    await this.announce(session, before);
    return null;
  }

  /** Tells the index and the change stream which files the merge changed. */
  private async announce(session: GitSession, before: string): Promise<void> {
    const changed = splitZ(await session.git(["diff", "--name-only", "-z", before], true));
    if (changed.length) await this.ctx.files.touched(changed);
  }

  /** Keeps one side of a conflicted path; the other side becomes a draft. Commits the merge after the last. */
  resolve(path: unknown, resolution: unknown): Promise<ResolveOutcome> {
    return resolveConflict(this.ctx, path, resolution);
  }

  /** Starts the quiet fetch; it does nothing while no remote is saved. */
  startBackgroundFetch(intervalMs = BACKGROUND_FETCH_MS): void {
    if (this.timer || intervalMs <= 0) return;
    this.timer = setInterval(() => void this.quietFetch(), intervalMs);
    this.timer.unref?.();
    // A first look soon after start, so the counts are current without waiting a whole interval.
    this.firstFetch = setTimeout(() => void this.quietFetch(), Math.min(intervalMs, FIRST_FETCH_MS));
    this.firstFetch.unref?.();
  }

  stopBackgroundFetch(): void {
    if (this.timer) clearInterval(this.timer);
    if (this.firstFetch) clearTimeout(this.firstFetch);
    this.timer = null;
    this.firstFetch = null;
  }

  /** Fetches so that ahead/behind are current; tells the UI only when they moved. */
  async quietFetch(): Promise<void> {
    // Never more than one waiting in the queue, however slow the remote.
    if (this.running || this.fetching) return;
    this.fetching = true;
    await this.ctx.git
      .run(async (session) => {
        const { url: remote, sshCommand } = await this.remote(session);
        if (!remote || !checkRemoteUrl(remote).ok) return;
        const before = this.ctx.syncStatus.current();
        try {
          await networkGit(session, sshCommand, ["fetch", "--quiet", "--no-tags", "origin"]);
          this.lastFetchError = "";
        } catch (err) {
          if (!(err instanceof GitError)) throw err;
          // One line per new kind of failure; the remote itself never reaches the log.
          const message = safeGitMessage(err.stderr, remote);
          if (message !== this.lastFetchError) this.ctx.log(`sync: background fetch failed: ${message}`);
          this.lastFetchError = message;
          this.problemFromFetch = true;
          if (this.ctx.syncStatus.setProblem(syncProblem("fetch", err.stderr, remote))) this.ctx.changes.notify([]);
          return;
        }
        const cleared = this.problemFromFetch && this.ctx.syncStatus.setProblem(null);
        this.problemFromFetch = false;
        await this.ctx.syncStatus.refreshNow(session);
        const after = this.ctx.syncStatus.current();
        if (cleared || after.ahead !== before.ahead || after.behind !== before.behind) this.ctx.changes.notify([]);
      })
      .finally(() => {
        this.fetching = false;
      });
  }
}
