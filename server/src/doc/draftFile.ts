// Text that could not be saved over a changed file is kept here, never dropped. The name starts
// with the document's own path so a person finds it next to its siblings.

import type { VaultAccess } from "../vaultAccess/vaultAccess";

export const DRAFTS_DIR = ".sorvanta/drafts";

export function draftPath(docRel: string, now: Date): string {
  const stem = docRel.replace(/\.md$/i, "").replace(/\//g, "--");
  const pad = (n: number) => String(n).padStart(2, "0");
  const stamp = `${now.getFullYear()}${pad(now.getMonth() + 1)}${pad(now.getDate())}-${pad(now.getHours())}${pad(now.getMinutes())}${pad(now.getSeconds())}`;
  return `${DRAFTS_DIR}/${stem}.draft-${stamp}.md`;
}

/** Writes the draft and returns its vault path; a second draft in the same second gets a suffix. */
export async function writeDraft(ctx: VaultAccess, docRel: string, text: string, now = new Date()): Promise<string> {
  const base = draftPath(docRel, now);
  return ctx.files.withFileLock(base, async () => {
    for (let n = 1; ; n++) {
      const rel = n === 1 ? base : base.replace(/\.md$/, `-${n}.md`);
      const existing = await ctx.files.readFile(rel);
      if (existing && existing.content !== text) continue;
      if (!existing) await ctx.files.writeFileAtomic(rel, text);
      return rel;
    }
  });
}
