// What a task on the git queue gets to run git with. Only the queue opens a session, one per task,
// and closes it when the task ends: git in the vault runs only inside a queued task, so two git
// processes never fight over the index.
import { removeStaleIndexLock } from "./staleIndexLock";
import { hasGitIdentity, identityArgs, runGit, runGitBytes, type RunGitOptions } from "./runGit";

export interface GitSession {
  /** Runs git in the vault, clearing a left-over index.lock first. */
  git(args: string[], allowFail?: boolean, options?: Omit<RunGitOptions, "allowFail">): Promise<string>;
  /** Raw bytes of a git answer (file content from the index). */
  gitBytes(args: string[]): Promise<Buffer>;
  /**
   * A git command that only reads, answering "" when it fails. It needs no commit identity, so it
   * starts at once: at start the sync state is read while this process loads the vault index.
   */
  read(args: string[]): Promise<string>;
}

/** The vault's git, shared by the sessions of one queue. */
export class VaultGit {
  // Looked up once; concurrent first calls share the lookup instead of each starting git twice.
  private identity: Promise<boolean> | null = null;

  constructor(readonly vault: string) {}

  async git(args: string[], allowFail = false, options: Omit<RunGitOptions, "allowFail"> = {}): Promise<string> {
    this.identity ??= hasGitIdentity(this.vault);
    const identity = await this.identity;
    await removeStaleIndexLock(this.vault);
    return runGit(this.vault, [...identityArgs(identity), ...args], { ...options, allowFail });
  }

  gitBytes(args: string[]): Promise<Buffer> {
    return runGitBytes(this.vault, args);
  }

  read(args: string[]): Promise<string> {
    return runGit(this.vault, args, { allowFail: true });
  }
}

/** A session over `vaultGit` that refuses to start git once `close` was called. */
export function openSession(vaultGit: VaultGit): { session: GitSession; close(): void } {
  let open = true;
  const closed = <T>(): Promise<T> => Promise.reject(new Error("git was asked to run after its queued task ended"));
  const session: GitSession = {
    git: (args, allowFail, options) => (open ? vaultGit.git(args, allowFail, options) : closed()),
    gitBytes: (args) => (open ? vaultGit.gitBytes(args) : closed()),
    read: (args) => (open ? vaultGit.read(args) : closed()),
  };
  return {
    session,
    close: () => {
      open = false;
    },
  };
}
