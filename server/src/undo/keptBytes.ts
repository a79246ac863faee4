// Earlier bytes of a file rewritten in place, kept as a git object until undo asks for them. The
// object is written without touching the index or any branch, so nothing shows in the history.
import { promises as fs } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { GitSession } from "../git/gitSession";
import { sha256 } from "../vault/atomic";

export const BLOB_ID = /^[0-9a-f]{40}([0-9a-f]{24})?$/;

/** Stores `bytes` as a git blob (exactly these bytes: no filters) and answers its id. */
export async function keepBytes(session: GitSession, bytes: string | Buffer): Promise<string> {
  const dir = await fs.mkdtemp(join(tmpdir(), "sorvanta-undo-"));
  try {
    const file = join(dir, "earlier");
    await fs.writeFile(file, bytes);
    return (await session.git(["hash-object", "-w", "--no-filters", "--", file])).trim();
  } finally {
    await fs.rm(dir, { recursive: true, force: true });
  }
}

/** The bytes of a kept blob, or null when git no longer has it or they are not `hash`. */
export async function readKeptBytes(session: GitSession, id: string, hash: string | null): Promise<Buffer | null> {
  if (!BLOB_ID.test(id)) return null;
  const bytes = await session.gitBytes(["cat-file", "blob", id]).catch(() => null);
  return bytes && sha256(bytes) === hash ? bytes : null;
}
