// Compressing an agent's note: its full text is committed first, then the file is rewritten
// to title, conclusion and up to three key points and marked reviewed.
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { ApiError, conflict, notFound } from "../errors";
import { isoWithOffset } from "../vault/clock";
import { commitCurrentVersion } from "./commitCurrentVersion";
import { compressNoteText } from "./compressNoteText";
import { gitBlobId } from "./gitBlobId";
import type { CompressAnswer } from "@sorvanta/contract/noteRecords";
export type { CompressAnswer };

export async function compressNote(ctx: VaultAccess, id: string): Promise<CompressAnswer> {
  const note = ctx.index.getNote(id);
  if (!note) throw notFound("unknown note", `There is no note ${id}.`);
  if (!note.by || note.by === "human") {
    throw conflict("not an agent note", "Only notes written by agents are compressed; edit your own notes in the editor.");
  }
  const rel = note.relPath;
  return ctx.files.withFileLock(rel, async () => {
    const current = await ctx.files.readFile(rel);
    if (!current) throw notFound("unknown note", `The note ${id} is gone.`);
    const saved = await commitCurrentVersion(ctx, rel, `Keep full text of ${id} before compressing`, note.by);
    // Refuse rather than drop text that history does not hold byte for byte.
    if (!saved || saved.blob !== gitBlobId(current.content)) {
      throw new ApiError(
        409,
        "full text not kept",
        "The note could not be committed to the vault history as it is, so it was left unchanged; try again.",
      );
    }
    const compressed = compressNoteText(current.content, isoWithOffset());
    if (!compressed) throw conflict("not a note", `The file of ${id} has no readable front matter.`);
    const hash = await ctx.files.writeFileAtomic(rel, compressed.content);
    return { id, hash, keyPoints: compressed.keyPoints, fullTextCommit: saved.commit };
  });
}
