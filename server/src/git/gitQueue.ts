// One queue for all git work on the vault: tasks run one after the other, each with a session
// that is the only way to run git, so nothing starts git outside the queue.
import { openSession, VaultGit, type GitSession } from "./gitSession";

export type GitTask<T> = (session: GitSession) => Promise<T>;

export class GitQueue {
  private chain: Promise<unknown> = Promise.resolve();
  private readonly vaultGit: VaultGit;

  constructor(readonly vault: string) {
    this.vaultGit = new VaultGit(vault);
  }

  /** Runs `task` after every git task queued before it; the single entrance for git work. */
  run<T>(task: GitTask<T>): Promise<T> {
    const start = async () => {
      const { session, close } = openSession(this.vaultGit);
      try {
        return await task(session);
      } finally {
        close();
      }
    };
    const next = this.chain.then(start, start);
    this.chain = next.catch(() => undefined);
    return next;
  }

  /** Resolves once every git task queued so far is done. */
  idle(): Promise<void> {
    return this.run(async () => undefined);
  }
}
