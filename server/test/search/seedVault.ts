// Writes fixture notes and journal lines into a vault folder as the server stores them, so a
// server started on it (or a context loaded from it) sees a realistic vault.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { renderNote } from "../../src/notes/noteDocument";
import type { SearchableNote } from "../../src/search/types";

/** A note id in the vault's form, derived from the fixture's short id and day. */
export function vaultId(note: Pick<SearchableNote, "id" | "created">): string {
  return `${note.created.slice(0, 10).replace(/-/g, "")}-${note.id.replace(/\D/g, "").padStart(6, "0")}`;
}

export function notePath(note: Pick<SearchableNote, "project">, id: string): string {
  const folder = note.project === "library" ? "library/notes" : `projects/${note.project}/notes`;
  return `${folder}/${id}.md`;
}

export function noteFileText(note: SearchableNote, id = note.id): string {
  const points = note.body
    .split("\n")
    .filter((l) => l.startsWith("- "))
    .map((l) => l.slice(2));
  return renderNote(
    {
      id,
      type: note.type,
      project: note.project,
      title: note.title,
      conclusion: note.conclusion,
      status: note.status ?? "active",
      created: note.created,
      updated: note.updated ?? note.created,
      by: note.by ?? "human",
      reviewed: note.by && note.by !== "human" ? (note.reviewed ?? false) : undefined,
      cue: note.cue,
      commit: note.commit,
      tags: note.tags ?? [],
    },
    points,
  );
}

function write(vault: string, rel: string, text: string): void {
  mkdirSync(dirname(join(vault, rel)), { recursive: true });
  writeFileSync(join(vault, rel), text);
}

/** Writes the notes (with vault ids) and journal files; returns fixture id -> vault id. */
export function seedVault(vault: string, notes: SearchableNote[], journal: Record<string, string[]> = {}): Map<string, string> {
  const ids = new Map<string, string>();
  for (const note of notes) {
    const id = vaultId(note);
    ids.set(note.id, id);
    write(vault, notePath(note, id), noteFileText(note, id));
  }
  for (const [day, lines] of Object.entries(journal)) {
    write(vault, `journal/${day.slice(0, 4)}/${day}.md`, lines.map((l) => `${l}\n`).join(""));
  }
  return ids;
}
