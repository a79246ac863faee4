// Commit subjects that say who changed what, because the settings page lists recent commits:
// "codex: journal line in 2026-12-13", "note Importer drops last row", "3 notes, journal line in …".
import { classifyVaultPath } from "../index/vaultPaths";

/** A note's title by its vault path, when the index knows it. */
export type TitleOf = (relPath: string) => string | undefined;

const MAX = 72;

function describeOne(rel: string, titleOf: TitleOf): { group: string; text: string } {
  const kind = classifyVaultPath(rel);
  const file = rel.slice(rel.lastIndexOf("/") + 1).replace(/\.md$/, "");
  switch (kind.kind) {
    case "journal":
      return { group: "journal", text: `journal line in ${kind.date}` };
    case "note":
      return { group: "note", text: `note ${titleOf(rel) || file}` };
    case "projectIndex":
      return { group: "project", text: `project ${kind.project}` };
    case "proposal":
      return { group: "proposal", text: "proposal" };
  }
  if (rel.startsWith(".sorvanta/drafts/")) return { group: "draft", text: "draft" };
  if (rel.startsWith(".sorvanta/trash/")) return { group: "trash", text: "note to trash" };
  if (rel.startsWith(".sorvanta/cards/")) return { group: "cards", text: "card reviews" };
  if (rel.startsWith(".sorvanta/")) return { group: "state", text: "vault state" };
  if (/\/assets\//.test(rel)) return { group: "asset", text: `image ${file}` };
  return { group: rel, text: rel };
}

const PLURAL: Record<string, string> = {
  note: "notes",
  journal: "journal days",
  project: "projects",
  proposal: "proposals",
  draft: "drafts",
  asset: "images",
  trash: "notes to trash",
};

/**
 * The subject for a commit of `paths` by `author` ("human" for the user, who is not named).
 * Several files of one kind are counted ("3 notes"); kinds are listed in the order first met.
 */
export function commitSubject(paths: string[], author: string, titleOf: TitleOf = () => undefined): string {
  const who = author && author !== "human" ? `${author}: ` : "";
  if (paths.length === 0) return `${who}vault update`;
  const groups = new Map<string, string[]>();
  for (const rel of paths) {
    const { group, text } = describeOne(rel, titleOf);
    const list = groups.get(group) ?? [];
    if (!list.includes(text)) list.push(text);
    groups.set(group, list);
  }
  const parts = [...groups].map(([group, texts]) => (texts.length === 1 ? texts[0] : `${texts.length} ${PLURAL[group] ?? "files"}`));
  let subject = who + parts[0];
  for (let i = 1; i < parts.length; i++) {
    const next = `${subject}, ${parts[i]}`;
    if (next.length > MAX) return `${subject} and ${parts.length - i} more`;
    subject = next;
  }
  return subject.length > MAX ? `${subject.slice(0, MAX - 1)}…` : subject;
}
