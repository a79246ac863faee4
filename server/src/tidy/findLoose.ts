// Markdown files outside the vault's layout: at the vault root (its README.md stays) and in any
// folder the layout does not define. Hidden folders, symbolic links and very large files are left alone.
import { promises as fs } from "node:fs";
import { join } from "node:path";
import { isTempName } from "../vault/atomic";

/** Top-level folders of the layout; everything else at the top is unknown. */
export const LAYOUT_FOLDERS = new Set(["projects", "library", "journal", "archive", "work", "node_modules"]);
const MAX_BYTES = 1024 * 1024;

async function walk(abs: string, rel: string, out: string[]): Promise<void> {
  let entries;
  try {
    entries = await fs.readdir(abs, { withFileTypes: true });
  } catch {
    return;
  }
  for (const e of entries) {
    if (e.name.startsWith(".") || isTempName(e.name)) continue;
    const childRel = rel ? `${rel}/${e.name}` : e.name;
    if (e.isDirectory()) {
      if (rel === "" && LAYOUT_FOLDERS.has(e.name)) continue;
      await walk(join(abs, e.name), childRel, out);
    } else if (e.isFile() && /\.md$/i.test(e.name)) {
      if (rel === "" && e.name.toLowerCase() === "readme.md") continue;
      const st = await fs.stat(join(abs, e.name)).catch(() => null);
      if (st && st.size <= MAX_BYTES) out.push(childRel);
    }
  }
}

/** Vault-relative paths of loose markdown files, sorted. */
export async function findLooseMarkdown(vault: string): Promise<string[]> {
  const out: string[] = [];
  await walk(vault, "", out);
  return out.sort();
}
