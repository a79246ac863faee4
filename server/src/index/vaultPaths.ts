// What a vault-relative path is, by the vault layout.

export type VaultPathKind =
  | { kind: "note"; project: string; archived: boolean }
  | { kind: "journal"; date: string }
  | { kind: "projectIndex"; project: string }
  | { kind: "proposal"; id: string }
  | { kind: "other" };

const NOTE_RE = /^projects\/([^/]+)\/notes\/[^/]+\.md$/;
const LIBRARY_RE = /^library\/notes\/[^/]+\.md$/;
const ARCHIVED_NOTE_RE = /^archive\/([^/]+)\/notes\/[^/]+\.md$/;
const JOURNAL_RE = /^journal\/(\d{4})\/(\d{4}-\d{2}-\d{2})\.md$/;
const PROJECT_INDEX_RE = /^projects\/([^/]+)\/_index\.md$/;
const PROPOSAL_RE = /^\.sorvanta\/proposals\/([^/]+)\.json$/;

export function classifyVaultPath(rel: string): VaultPathKind {
  let m: RegExpExecArray | null;
  if ((m = NOTE_RE.exec(rel))) return { kind: "note", project: m[1], archived: false };
  if (LIBRARY_RE.test(rel)) return { kind: "note", project: "library", archived: false };
  if ((m = ARCHIVED_NOTE_RE.exec(rel))) return { kind: "note", project: m[1], archived: true };
  if ((m = JOURNAL_RE.exec(rel)) && m[2].startsWith(m[1])) return { kind: "journal", date: m[2] };
  if ((m = PROJECT_INDEX_RE.exec(rel))) return { kind: "projectIndex", project: m[1] };
  if ((m = PROPOSAL_RE.exec(rel))) return { kind: "proposal", id: m[1] };
  return { kind: "other" };
}

export const notesFolder = (project: string) => (project === "library" ? "library/notes" : `projects/${project}/notes`);
export const projectIndexPath = (project: string) => `projects/${project}/_index.md`;
export const FRESHNESS_PATH = ".sorvanta/freshness.json";
export const PROPOSALS_DIR = ".sorvanta/proposals";
export const TRASH_DIR = ".sorvanta/trash";
