// Tidy: loose markdown files become library notes. Git records each move as a move (one commit
// for the moves, one for the front matter added afterwards, so history follows the file), and a
// file is never written over: git mv refuses an existing target.
import { promises as fs, existsSync } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { conflict } from "../errors";
import { vaultInConflict } from "../git/mergeState";
import { notesFolder } from "../index/vaultPaths";
import { newNoteId } from "../notes/noteId";
import { writeFileAtomic } from "../vault/atomic";
import { isoWithOffset } from "../vault/clock";
import { findLooseMarkdown } from "./findLoose";
import { looseToNote } from "./looseToNote";

export interface Move {
  from: string;
  to: string;
}

export async function tidyVault(ctx: VaultAccess): Promise<{ moved: Move[] }> {
  if ((await findLooseMarkdown(ctx.vault)).length === 0) return { moved: [] };
  await ctx.commits.flush();
  const moved = await ctx.git.run(async (session) => {
    if (await vaultInConflict(ctx.vault, session))
      throw conflict("sync conflict", "Resolve the sync conflicts on this page first; tidying would move files that git is merging.");
    const found = await findLooseMarkdown(ctx.vault);
    // Files the user keeps out of git stay where they are.
    const ignored = new Set(
      (await session.git(["-c", "core.quotePath=false", "check-ignore", "--", ...found], true)).split("\n").filter(Boolean),
    );
    const loose = found.filter((rel) => !ignored.has(rel));
    if (loose.length === 0) return [];
    await session.git(["add", "--", ...loose]);
    const moves: Move[] = [];
    const now = new Date();
    for (const from of loose) {
      let to: string;
      do to = `${notesFolder("library")}/${newNoteId(now)}.md`;
      while (existsSync(join(ctx.vault, to)));
      await fs.mkdir(join(ctx.vault, notesFolder("library")), { recursive: true });
      await session.git(["mv", "--", from, to]);
      moves.push({ from, to });
    }
    const staged = await session.git(["diff", "--cached", "--name-only"]);
    if (staged) await session.git(["commit", "-q", "--no-verify", "-m", subject("move", moves)]);
    const stamp = isoWithOffset(now);
    for (const m of moves) {
      const abs = join(ctx.vault, m.to);
      const content = await fs.readFile(abs, "utf8");
      const st = await fs.stat(abs);
      const id = m.to.slice(m.to.lastIndexOf("/") + 1, -3);
      await writeFileAtomic(abs, looseToNote(content, m.from.slice(m.from.lastIndexOf("/") + 1), id, isoWithOffset(st.mtime), stamp));
    }
    await session.git(["add", "--", ...moves.map((m) => m.to)]);
    await session.git(["commit", "-q", "--no-verify", "-m", subject("front matter", moves)]);
    await ctx.syncStatus.refreshNow(session);
    return moves;
  });
  if (moved.length) await ctx.files.touched(moved.flatMap((m) => [m.from, m.to]));
  return { moved };
}

function subject(step: "move" | "front matter", moves: Move[]): string {
  const what = moves.length === 1 ? moves[0].from : `${moves.length} loose files`;
  return step === "move" ? `tidy: move ${what} into the library` : `tidy: front matter for ${what}`;
}
