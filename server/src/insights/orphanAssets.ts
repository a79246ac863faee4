// Images under the vault's asset folders (projects/<name>/assets/, library/assets/) that no
// markdown document in the vault references any more.
import { promises as fs } from "node:fs";
import { join } from "node:path";
import { referencedPath } from "../assets/assetLocation";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { walkTree } from "../vault/walkTree";
import { DRAFTS_DIR } from "../doc/draftFile";
import type { OrphanAsset } from "@sorvanta/contract/insightsRecords";
export type { OrphanAsset };

const IMAGE_EXT = /\.(png|jpe?g|gif|webp|svg|bmp|avif|ico)$/i;
// ![alt](target) and <img src="target">; the target may be wrapped in <…> and carry a title.
const MD_IMAGE = /!\[[^\]]*\]\(\s*(<[^>]*>|[^)\s]+(?:\s+(?:"[^"]*"|'[^']*'))?)\s*\)/g;
const HTML_IMAGE = /<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)')/gi;
// Folders that hold no documents of the user's (notes are read from the index instead).
const SKIP_DIRS = new Set([".git", "node_modules", "trash"]);

/** Every image reference in a document, as vault paths; references that leave the vault are ignored. */
export function imageTargets(docRel: string, text: string): string[] {
  if (!text.includes("![") && !/<img/i.test(text)) return [];
  const out: string[] = [];
  const add = (ref: string | undefined) => {
    if (!ref) return;
    try {
      out.push(referencedPath(docRel, ref));
    } catch {
      // a web address or a path outside the vault: no asset of ours
    }
  };
  for (const m of text.matchAll(MD_IMAGE)) add(m[1]);
  for (const m of text.matchAll(HTML_IMAGE)) add(m[1] ?? m[2]);
  return out;
}

/** The document a draft was written for (its name starts with that path, "/" written as "--"); null when the name says none. */
export function draftDocument(draftRel: string): string | null {
  const m = /^\.sorvanta\/drafts\/(.+)\.draft-\d{8}-\d{6}(?:-\d+)?\.md$/.exec(draftRel);
  return m ? `${m[1].replace(/--/g, "/")}.md` : null;
}

function isAssetFolderPath(rel: string): boolean {
  return /^projects\/[^/]+\/assets\//.test(rel) || rel.startsWith("library/assets/");
}

export async function findOrphanAssets(ctx: VaultAccess): Promise<OrphanAsset[]> {
  const referenced = new Set<string>();
  const addAll = (docRel: string, text: string) => {
    for (const target of imageTargets(docRel, text)) referenced.add(target);
  };
  for (const n of ctx.index.listNotes()) addAll(n.relPath, n.body);
  for (const day of ctx.index.journalDays())
    for (const e of ctx.index.journalDay(day)) addAll(`journal/${day.slice(0, 4)}/${day}.md`, e.raw);
  // A pending proposal's text may still become the document, and a draft is text waiting to be saved.
  for (const p of ctx.index.proposals()) if (p.content) addAll(p.path, p.content);
  await walkTree(
    join(ctx.vault, DRAFTS_DIR),
    {
      file: async ({ rel, abs }) => {
        if (!rel.toLowerCase().endsWith(".md")) return;
        const text = await fs.readFile(abs, "utf8").catch(() => "");
        addAll(rel, text);
        const doc = draftDocument(rel);
        if (doc) addAll(doc, text);
      },
    },
    DRAFTS_DIR,
  );

  const images: string[] = [];
  // Notes and journals come from the index; every other markdown file is read from disk.
  const indexed = (rel: string) =>
    /^(projects|archive)\/[^/]+\/notes$/.test(rel) || rel === "library/notes" || rel === "journal" || rel === ".sorvanta";
  await walkTree(ctx.vault, {
    enter: ({ name, rel }) => !SKIP_DIRS.has(name) && !indexed(rel),
    file: async ({ rel, abs }) => {
      if (IMAGE_EXT.test(rel) && isAssetFolderPath(rel)) images.push(rel);
      else if (rel.toLowerCase().endsWith(".md")) addAll(rel, await fs.readFile(abs, "utf8").catch(() => ""));
    },
  });
  const orphans: OrphanAsset[] = [];
  for (const rel of images.sort()) {
    if (referenced.has(rel)) continue;
    const st = await fs.stat(join(ctx.vault, rel)).catch(() => null);
    if (st) orphans.push({ path: rel, size: st.size });
  }
  return orphans;
}
