// Append-only files merge with git's built-in `union` driver: when two devices both add lines,
// the merge keeps both sides' lines instead of stopping with a conflict. The journal is one such
// file per day; the recall cards keep one review log per device.
import { promises as fs } from "node:fs";
import { join } from "node:path";
import { writeFileAtomic } from "../vault/atomic";

export const UNION_PATTERNS = ["journal/**/*.md", ".sorvanta/cards/reviews-*.jsonl"];
const HEADER = "# Sorvanta: append-only files keep both sides' lines when devices merge";

/** Adds our merge rules to the vault's .gitattributes, keeping every line already there. */
export async function ensureGitAttributes(root: string): Promise<boolean> {
  const file = join(root, ".gitattributes");
  let text = "";
  try {
    text = await fs.readFile(file, "utf8");
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code !== "ENOENT") throw err;
  }
  const present = new Set(text.split(/\r?\n/).map((l) => l.trim().split(/\s+/).join(" ")));
  const missing = UNION_PATTERNS.map((p) => `${p} merge=union`).filter((l) => !present.has(l));
  if (missing.length === 0) return false;
  const lead = text === "" ? "" : text.endsWith("\n") ? "\n" : "\n\n";
  const block = (present.has(HEADER) ? [] : [HEADER]).concat(missing).join("\n");
  await writeFileAtomic(file, `${text}${lead}${block}\n`);
  return true;
}
