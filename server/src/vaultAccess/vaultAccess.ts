// The vault as every feature works on it: its folder, its files, the in-memory index, the git
// queue with its background commits and sync state, and the change stream. Built once per process
// by openVaultAccess; the app's services and the one-shot agent commands both start from it.
import { ChangeBus } from "../events/changeBus";
import { BackgroundCommits } from "../git/backgroundCommits";
import { GitQueue } from "../git/gitQueue";
import { VaultIndex } from "../index/vaultIndex";
import { SyncStatus } from "../sync/syncStatus";
import { VaultFiles } from "./vaultFiles";

export type Log = (message: string) => void;

export interface VaultAccess {
  /** Absolute, symlink-free path of the vault folder. */
  readonly vault: string;
  /** Logs one line to stderr. Never pass secrets or request bodies. */
  readonly log: Log;
  /** Confined reads, atomic writes, moves and file locks, each change reported. */
  readonly files: VaultFiles;
  /** The in-memory index: getNote(id), listNotes(), journalDay(date), projects(), subscribe(fn). */
  readonly index: VaultIndex;
  /** The one git queue: every git process runs in one of its tasks. */
  readonly git: GitQueue;
  /** Writes committed after a quiet spell, agents' writes under their own name. */
  readonly commits: BackgroundCommits;
  /** Branch, ahead/behind, conflicts and recent commits, as the settings page shows them. */
  readonly syncStatus: SyncStatus;
  /** Coalesced change events (`vault-changed`): notify(paths), subscribe(listener). */
  readonly changes: ChangeBus;
}

export interface VaultAccessOptions {
  commitDelayMs?: number;
  eventWindowMs?: number;
  /** Keep the git sync state current after commits (the app does; one-shot commands need not). */
  trackSync?: boolean;
  log?: Log;
}

export const stderrLog: Log = (m) => process.stderr.write(`[sorvanta] ${m}\n`);

export function openVaultAccess(vault: string, options: VaultAccessOptions = {}): VaultAccess {
  const log = options.log ?? stderrLog;
  const index = new VaultIndex(vault);
  const git = new GitQueue(vault);
  const syncStatus = new SyncStatus(git, log);
  const commits = new BackgroundCommits(git, {
    delayMs: options.commitDelayMs ?? 1500,
    log,
    titleOf: (rel) => index.getNoteByPath(rel)?.title,
    // Commits waiting for a conflict always show on the settings page.
    afterFlush: (session, waitsForConflict) =>
      waitsForConflict || options.trackSync !== false ? syncStatus.refreshNow(session) : Promise.resolve(),
  });
  const changes = new ChangeBus(options.eventWindowMs ?? 60);
  const files = new VaultFiles(vault, { index, changes, commits });
  return { vault, log, files, index, git, commits, syncStatus, changes };
}
