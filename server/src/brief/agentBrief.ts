// The brief as an agent gets it (`sorvanta context`, MCP project_context): the project's brief
// within a word budget, notes whose code moved on marked "may be stale", and first, when there is
// any, what others wrote since this agent's last session in the project.
import { badRequest } from "../errors";
import type { JournalEntry } from "../journal/journalLine";
import { parseJournalLine } from "../journal/journalLine";
import { isoWithOffset } from "../vault/clock";
import { readSessionCommits } from "../sessions/sessionCommits";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { BRIEF_WORD_CAP, projectBrief } from "./projectBrief";
import { staleMarks } from "./staleNotes";

export const BRIEF_WORDS_MIN = 50;
export const BRIEF_WORDS_MAX = 5000;
const SINCE_ITEMS = 8;
/** How far back the agent's last session is looked for, in session commits. */
const SESSION_COMMITS_SEARCHED = 2000;

export interface AgentBriefRequest {
  project?: string;
  /** Word budget; BRIEF_WORD_CAP when absent. */
  words?: number;
  /** The reading agent; without it there is no "since your last session". */
  agent?: string;
  /** The agent's current session, which is not its "last" one. */
  session?: string;
}

/** A word budget from the command line or a tool call. */
export function briefWords(raw: unknown): number | undefined {
  if (raw === undefined) return undefined;
  const n = typeof raw === "string" ? Number(raw) : raw;
  if (typeof n !== "number" || !Number.isInteger(n) || n < BRIEF_WORDS_MIN || n > BRIEF_WORDS_MAX)
    throw badRequest(
      "invalid words",
      `The word budget is a whole number from ${BRIEF_WORDS_MIN} to ${BRIEF_WORDS_MAX} (default ${BRIEF_WORD_CAP}).`,
    );
  return n;
}

/** When the agent's newest earlier session touching the project ended; null when it had none. */
async function lastSessionEnd(ctx: VaultAccess, agent: string, project: string | undefined, current?: string): Promise<Date | null> {
  // git picks the agent's commits itself (author "name <…>"); names are letters, digits, '.', '_' and '-'.
  const author = `--author=^${agent.replace(/[^A-Za-z0-9_-]/g, (c) => `\\${c}`)} <`;
  const commits = await ctx.git.run((s) => readSessionCommits(s, [author, `--max-count=${SESSION_COMMITS_SEARCHED}`]));
  const inProject = (path: string) => project === undefined || path.startsWith(`projects/${project}/`) || path.startsWith("journal/");
  for (const c of commits) {
    if (c.author !== agent || c.sessions.length === 0 || (current && c.sessions.includes(current))) continue;
    if (!c.files.some((f) => inProject(f.path))) continue;
    const at = new Date(c.date);
    return Number.isNaN(at.getTime()) ? null : at;
  }
  return null;
}

/** Lines added to journal days by the vault's commits since `since`, each line once. */
async function journalLinesSince(ctx: VaultAccess, since: Date): Promise<JournalEntry[]> {
  const patch = await ctx.git.run((s) =>
    s.read([
      "log",
      `--since=@${Math.floor(since.getTime() / 1000)}`,
      "--format=",
      "-p",
      "-U0",
      "--no-color",
      "--no-renames",
      "--",
      "journal",
    ]),
  );
  const out: JournalEntry[] = [];
  const seen = new Set<string>();
  let day: string | null = null;
  for (const line of patch.split("\n")) {
    const file = /^\+\+\+ b\/journal\/\d{4}\/(\d{4}-\d{2}-\d{2})\.md$/.exec(line);
    if (file) day = file[1];
    else if (line.startsWith("+++ ")) day = null;
    else if (day && line.startsWith("+") && !seen.has(`${day}\0${line}`)) {
      seen.add(`${day}\0${line}`);
      const entry = parseJournalLine(line.slice(1), day);
      if (entry) out.push(entry);
    }
  }
  return out;
}

async function sinceLastSession(ctx: VaultAccess, req: AgentBriefRequest): Promise<{ title: string; lines: string[] } | undefined> {
  if (!req.agent) return undefined;
  const since = await lastSessionEnd(ctx, req.agent, req.project, req.session);
  if (!since) return undefined;
  const lines: Array<{ key: string; text: string }> = [];
  for (const n of ctx.index.listNotes()) {
    if (n.archived || n.by === req.agent || (req.project !== undefined && n.project !== req.project)) continue;
    // Second-precise stamps on both sides: a note of the same second counts as after.
    if (!(n.updatedMs >= since.getTime())) continue;
    const what = Date.parse(n.created) >= since.getTime() ? n.type : `${n.type} (${n.status === "superseded" ? "superseded" : "changed"})`;
    lines.push({ key: n.updated || n.created, text: `- [[${n.id}]] ${what}: ${n.title} (by ${n.by})` });
  }
  // Journal lines from the commits since then: a line's minute alone cannot tell before from after.
  for (const e of await journalLinesSince(ctx, since)) {
    if (e.author === req.agent || (req.project !== undefined && e.project !== req.project)) continue;
    // A note's line is listed with the note.
    if (e.link && lines.some((l) => l.text.includes(`[[${e.link}]]`))) continue;
    lines.push({
      key: `${e.date}T${e.time}`,
      text: `- ${e.date} ${e.time} ${e.symbol} ${e.text} (${e.author === "human" ? "the person" : `@${e.author}`})`,
    });
  }
  if (lines.length === 0) return undefined;
  lines.sort((a, b) => (a.key < b.key ? 1 : a.key > b.key ? -1 : 0));
  return {
    title: `Since your last session (${isoWithOffset(since).slice(0, 16).replace("T", " ")}) others wrote`,
    lines: lines.slice(0, SINCE_ITEMS).map((l) => l.text),
  };
}

export async function agentBrief(ctx: VaultAccess, req: AgentBriefRequest): Promise<string> {
  // Unknown projects are refused before any git work.
  projectBrief(ctx, req.project, { words: BRIEF_WORDS_MAX });
  const notes = ctx.index.listNotes().filter((n) => req.project === undefined || n.project === req.project);
  const [stale, since] = await Promise.all([staleMarks(ctx, notes), sinceLastSession(ctx, req)]);
  return projectBrief(ctx, req.project, { words: req.words, stale, since });
}
