// A note file: YAML front matter, then `# title`, the conclusion and the key points as a list.
import YAML from "yaml";
import { readSimpleFrontMatter } from "./simpleFrontMatter";

export interface NoteFields {
  id: string;
  type: string;
  project: string;
  title: string;
  conclusion: string;
  status: string;
  created: string;
  updated: string;
  by: string;
  reviewed?: boolean;
  supersedes?: string;
  cue?: string;
  commit?: string;
  /** Files or folders of the project's code repository the note is about (repository-relative). */
  paths?: string[];
  tags: string[];
  /** Ids of notes merged into this one; links to them lead here. */
  mergedFrom?: string[];
}

export interface ParsedNote extends NoteFields {
  bullets: string[];
  body: string;
}

/** Splits a document into its front matter text (or null) and the body after it. */
export function splitFrontMatter(content: string): { fm: string | null; body: string } {
  if (!content.startsWith("---\n") && !content.startsWith("---\r\n")) return { fm: null, body: content };
  const start = content.indexOf("\n") + 1;
  const re = /^---[ \t]*\r?$/m;
  re.lastIndex = 0;
  const rest = content.slice(start);
  const m = re.exec(rest);
  if (!m) return { fm: null, body: content };
  const end = start + m.index;
  const after = end + m[0].length;
  return { fm: content.slice(start, end), body: content.slice(content[after] === "\n" ? after + 1 : after) };
}

const str = (v: unknown): string => (v === undefined || v === null ? "" : v instanceof Date ? v.toISOString() : String(v));

function bulletsOf(body: string): string[] {
  const out: string[] = [];
  for (const line of body.split("\n")) {
    const m = /^[-*+]\s+(.*\S)\s*$/.exec(line);
    if (m) out.push(m[1]);
    else if (out.length > 0 && line.trim() !== "") break;
  }
  return out;
}

/** Reads a note document; null when it has no usable front matter with an id. */
export function parseNote(content: string): ParsedNote | null {
  const { fm, body } = splitFrontMatter(content);
  if (fm === null) return null;
  let data: unknown = readSimpleFrontMatter(fm);
  if (data === null) {
    try {
      // Timestamps stay text: they carry the writer's offset, which Date would lose.
      data = YAML.parse(fm, { schema: "core" });
    } catch {
      return null;
    }
  }
  if (!data || typeof data !== "object") return null;
  const d = data as Record<string, unknown>;
  if (!d.id) return null;
  const note: ParsedNote = {
    id: str(d.id),
    type: str(d.type) || "log",
    project: str(d.project),
    title: str(d.title),
    conclusion: str(d.conclusion),
    status: str(d.status) || "active",
    created: str(d.created),
    updated: str(d.updated) || str(d.created),
    by: str(d.by) || "human",
    tags: Array.isArray(d.tags) ? d.tags.map(str) : typeof d.tags === "string" && d.tags ? d.tags.split(",").map((t) => t.trim()) : [],
    bullets: bulletsOf(body),
    body,
  };
  if (typeof d.reviewed === "boolean") note.reviewed = d.reviewed;
  for (const k of ["supersedes", "cue", "commit"] as const) if (d[k] !== undefined && d[k] !== null && d[k] !== "") note[k] = str(d[k]);
  if (Array.isArray(d.mergedFrom) && d.mergedFrom.length > 0) note.mergedFrom = d.mergedFrom.map(str);
  if (Array.isArray(d.paths) && d.paths.length > 0) note.paths = d.paths.map(str).filter(Boolean);
  else if (typeof d.paths === "string" && d.paths) note.paths = [d.paths];
  return note;
}

/** Writes a new note document from its fields and key points. */
export function renderNote(fields: NoteFields, bullets: string[]): string {
  const fm: Record<string, unknown> = {
    id: fields.id,
    type: fields.type,
    project: fields.project,
    title: fields.title,
    conclusion: fields.conclusion,
    status: fields.status,
    created: fields.created,
    updated: fields.updated,
    by: fields.by,
  };
  if (fields.reviewed !== undefined) fm.reviewed = fields.reviewed;
  if (fields.supersedes) fm.supersedes = fields.supersedes;
  if (fields.cue) fm.cue = fields.cue;
  if (fields.commit) fm.commit = fields.commit;
  if (fields.paths?.length) fm.paths = fields.paths;
  if (fields.tags.length) fm.tags = fields.tags;
  const yaml = YAML.stringify(fm, { lineWidth: 0 });
  let body = fields.conclusion ? `# ${fields.title}\n\n${fields.conclusion}\n` : `# ${fields.title}\n`;
  if (bullets.length) body += `\n${bullets.map((b) => `- ${b}`).join("\n")}\n`;
  return `---\n${yaml}---\n${body}`;
}

/** Changes front-matter members of an existing note and keeps every other byte of it. */
export function patchFrontMatter(content: string, patch: Record<string, unknown>): string {
  const { fm, body } = splitFrontMatter(content);
  if (fm === null) throw new Error("note has no front matter");
  const doc = YAML.parseDocument(fm);
  for (const [k, v] of Object.entries(patch)) {
    if (v === undefined) doc.delete(k);
    else doc.set(k, v);
  }
  return `---\n${doc.toString({ lineWidth: 0 })}---\n${body}`;
}
