// The vault's trash folder: deleted notes, merged-away notes and orphan images go there, under
// their own vault path, so a person (and undo) finds them again.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { TRASH_DIR } from "../index/vaultPaths";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import type { WriteOptions } from "../vaultAccess/vaultFiles";

/** A free trash path for `rel`: its own path under the trash, numbered when that is taken. */
export function freeTrashPath(vault: string, rel: string): string {
  let target = `${TRASH_DIR}/${rel}`;
  for (let n = 1; existsSync(join(vault, target)); n++) target = `${TRASH_DIR}/${rel.replace(/(\.[^./]+)?$/, `.${n}$1`)}`;
  return target;
}

export function isTrashPath(rel: string): boolean {
  return rel.startsWith(`${TRASH_DIR}/`);
}

/** Moves a vault file into the trash; answers where it went and the hash of its bytes. Null when it is gone. */
export async function moveToTrash(
  ctx: VaultAccess,
  rel: string,
  options?: WriteOptions,
): Promise<{ trashPath: string; hash: string } | null> {
  const file = await ctx.files.readFile(rel);
  if (!file) return null;
  const trashPath = freeTrashPath(ctx.vault, rel);
  await ctx.files.moveFile(rel, trashPath, options);
  return { trashPath, hash: file.hash };
}
