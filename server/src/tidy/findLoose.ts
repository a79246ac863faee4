// Markdown files outside the vault's layout: at the vault root (its README.md stays) and in any
// folder the layout does not define. Hidden folders, symbolic links and very large files are left alone.
import { promises as fs } from "node:fs";
import { isTempName } from "../vault/atomic";
import { walkTree } from "../vault/walkTree";

/** Top-level folders of the layout; everything else at the top is unknown. */
export const LAYOUT_FOLDERS = new Set(["projects", "library", "journal", "archive", "work", "node_modules"]);
const MAX_BYTES = 1024 * 1024;

/** Vault-relative paths of loose markdown files, sorted. */
export async function findLooseMarkdown(vault: string): Promise<string[]> {
  const out: string[] = [];
  const hidden = (name: string) => name.startsWith(".") || isTempName(name);
  await walkTree(vault, {
    enter: ({ name, depth }) => !hidden(name) && !(depth === 0 && LAYOUT_FOLDERS.has(name)),
    file: async ({ name, rel, abs, depth }) => {
      if (hidden(name) || !/\.md$/i.test(name)) return;
      if (depth === 0 && name.toLowerCase() === "readme.md") return;
      const st = await fs.stat(abs).catch(() => null);
      if (st && st.size <= MAX_BYTES) out.push(rel);
    },
  });
  return out.sort();
}
