// Watches the vault for changes by anyone (the server, agent commands, editors, git) and keeps the
// index, the change stream and the git queue informed. One watch per folder, not per file.
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { isTempName } from "../vault/atomic";
import { LOCK_SUFFIX } from "../vault/fileLock";
import { FolderWatcher } from "./folderWatcher";

function ignoredRel(rel: string): boolean {
  if (rel === "") return false;
  const parts = rel.split("/");
  const base = parts[parts.length - 1];
  return parts[0] === ".git" || parts.includes("node_modules") || isTempName(base) || base.includes(LOCK_SUFFIX) || base === ".DS_Store";
}

export interface WatchOptions {
  /**
   * Only keep the index current. A second process on the vault (an agent's MCP server) uses it:
   * announcing and committing other writers' changes is the app's work.
   */
  indexOnly?: boolean;
}

export interface VaultWatch {
  /** Settles once every folder of the vault is watched. */
  ready: Promise<void>;
  close: () => Promise<void>;
  /** How many folders are watched (each costs one of the kernel's watches). */
  watchCount: () => number;
}

export function watchVault(ctx: VaultAccess, options: WatchOptions = {}): VaultWatch {
  const onFile = (rel: string) => {
    const done = options.indexOnly ? ctx.index.refreshFile(rel) : ctx.files.touched([rel]);
    void done.catch((err: Error) => ctx.log(`watch: ${err.message}`));
  };
  const onDir = (exists: boolean) => (rel: string) => {
    const m = /^projects\/([^/]+)$/.exec(rel);
    if (m) ctx.index.refreshProjectFolder(m[1], exists);
  };
  const watcher = new FolderWatcher(ctx.vault, ignoredRel, {
    add: onFile,
    change: onFile,
    unlink: onFile,
    addDir: onDir(true),
    unlinkDir: onDir(false),
    error: (err) => ctx.log(`watch: ${err.message}`),
  });
  return { ready: watcher.ready, close: () => watcher.close(), watchCount: () => watcher.watchCount };
}
