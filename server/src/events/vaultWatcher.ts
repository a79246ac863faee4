// Watches the vault for changes by anyone (the server, agent commands, editors, git) and keeps the
// index, the change stream and the git queue informed.
import { watch, type FSWatcher } from "chokidar";
import { relative, sep } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { isTempName } from "../vault/atomic";
import { LOCK_SUFFIX } from "../vault/fileLock";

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

export function watchVault(ctx: VaultAccess, options: WatchOptions = {}): { ready: Promise<void>; close: () => Promise<void> } {
  const toRel = (abs: string) => relative(ctx.vault, abs).split(sep).join("/");
  const watcher: FSWatcher = watch(ctx.vault, {
    ignoreInitial: true,
    ignored: (abs: string) => ignoredRel(toRel(abs)),
    awaitWriteFinish: false,
    followSymlinks: false,
  });
  const onFile = (abs: string) => {
    const rel = toRel(abs);
    const done = options.indexOnly ? ctx.index.refreshFile(rel) : ctx.files.touched([rel]);
    void done.catch((err: Error) => ctx.log(`watch: ${err.message}`));
  };
  const onDir = (exists: boolean) => (abs: string) => {
    const m = /^projects\/([^/]+)$/.exec(toRel(abs));
    if (m) ctx.index.refreshProjectFolder(m[1], exists);
  };
  watcher.on("add", onFile).on("change", onFile).on("unlink", onFile);
  watcher.on("addDir", onDir(true)).on("unlinkDir", onDir(false));
  watcher.on("error", (err) => ctx.log(`watch: ${String(err)}`));
  const ready = new Promise<void>((resolve) => watcher.once("ready", () => resolve()));
  return { ready, close: () => watcher.close() };
}
