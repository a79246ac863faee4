// Note files written straight into a vault folder, with ids and days chosen by the test.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { renderNote, type NoteFields } from "../../src/notes/noteDocument";
import { addDays, isoWithOffset, localDay } from "../../src/vault/clock";

export interface NoteSpec extends Partial<NoteFields> {
  id: string;
  /** Days before today the note was created (local time, 10:00). */
  daysAgo?: number;
  bullets?: string[];
  /** Folder: "projects/<project>/notes" by default; "archive" puts it in archive/<project>/notes. */
  archived?: boolean;
}

export function localDayAgo(daysAgo: number): string {
  return addDays(localDay(), -daysAgo);
}

export function createdAgo(daysAgo: number): string {
  const [y, m, d] = localDayAgo(daysAgo).split("-").map(Number);
  return isoWithOffset(new Date(y, m - 1, d, 10, 0, 0));
}

export function notePathOf(spec: Pick<NoteSpec, "project" | "archived" | "id">): string {
  const project = spec.project ?? "inbox";
  if (spec.archived) return `archive/${project}/notes/${spec.id}.md`;
  return project === "library" ? `library/notes/${spec.id}.md` : `projects/${project}/notes/${spec.id}.md`;
}

export function writeVaultFile(vault: string, rel: string, text: string | Buffer): void {
  mkdirSync(dirname(join(vault, rel)), { recursive: true });
  writeFileSync(join(vault, rel), text);
}

/** Writes the notes; returns their vault paths by id. */
export function writeNotes(vault: string, specs: NoteSpec[]): Record<string, string> {
  const paths: Record<string, string> = {};
  for (const s of specs) {
    const created = s.created ?? createdAgo(s.daysAgo ?? 0);
    const text = renderNote(
      {
        id: s.id,
        type: s.type ?? "decision",
        project: s.project ?? "inbox",
        title: s.title ?? `Note ${s.id}`,
        conclusion: s.conclusion ?? `Conclusion of ${s.id}`,
        status: s.status ?? "active",
        created,
        updated: s.updated ?? created,
        by: s.by ?? "human",
        reviewed: s.reviewed,
        supersedes: s.supersedes,
        cue: s.cue,
        tags: s.tags ?? [],
      },
      s.bullets ?? [],
    );
    paths[s.id] = notePathOf(s);
    writeVaultFile(vault, paths[s.id], text);
  }
  return paths;
}
