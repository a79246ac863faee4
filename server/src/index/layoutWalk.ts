// The files the index reads, found by the vault layout alone: the project folders, their notes
// and indexes, the library, archived notes, journal days and proposals. Only those folders are
// listed, never the whole vault.
import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";

/** A note file found by the layout, with what its folder says of it (as classifyVaultPath would tell). */
export interface LayoutNote {
  rel: string;
  project: string;
  archived: boolean;
}

export interface VaultLayout {
  /** Project folder names. */
  projects: string[];
  notes: LayoutNote[];
  /** Project indexes, journal days and proposals (still to be classified: a stray name is "other"). */
  others: string[];
}

export function walkLayout(root: string): VaultLayout {
  const list = (rel: string) => {
    try {
      return readdirSync(join(root, rel));
    } catch {
      return [];
    }
  };
  const projects: string[] = [];
  const notes: LayoutNote[] = [];
  const others: string[] = [];
  const addNotes = (folder: string, project: string, archived: boolean) => {
    for (const f of list(folder)) if (f.length > 3 && f.endsWith(".md")) notes.push({ rel: `${folder}/${f}`, project, archived });
  };
  for (const p of list("projects")) {
    if (!statSync(join(root, "projects", p), { throwIfNoEntry: false })?.isDirectory()) continue;
    projects.push(p);
    others.push(`projects/${p}/_index.md`);
    addNotes(`projects/${p}/notes`, p, false);
  }
  addNotes("library/notes", "library", false);
  for (const p of list("archive")) addNotes(`archive/${p}/notes`, p, true);
  for (const y of list("journal")) for (const f of list(`journal/${y}`)) others.push(`journal/${y}/${f}`);
  for (const f of list(".sorvanta/proposals")) others.push(`.sorvanta/proposals/${f}`);
  return { projects, notes, others };
}
