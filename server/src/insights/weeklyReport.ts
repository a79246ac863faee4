// The weekly report: markdown for one ISO week, built from the vault alone. Per project: the
// week's new conclusions by type (decisions and fixed bugs first), what agents contributed, the
// open to-dos and the journal activity.
import type { JournalEntry } from "../journal/journalLine";
import type { IndexedNote } from "../index/indexEntries";
import { NOTE_TYPE_SYMBOLS, NOTE_TYPES, type NoteType } from "../notes/noteTypes";
import { addDays } from "../vault/clock";
import type { IsoWeek } from "./isoWeek";

/** Open to-dos listed per project before the rest is summed up. */
export const TODOS_PER_PROJECT = 10;

const TYPE_ORDER: NoteType[] = ["decision", "bug", ...NOTE_TYPES.filter((t) => t !== "decision" && t !== "bug" && t !== "todo")];
const TYPE_HEADING: Record<string, string> = {
  decision: "Decisions",
  bug: "Fixed bugs",
  experiment: "Experiments",
  paper: "Papers",
  idea: "Ideas",
  til: "Learned",
  log: "Logs",
};

export interface ReportInput {
  week: IsoWeek;
  /** Live projects, in the order the sidebar shows them. */
  projects: string[];
  notes: readonly IndexedNote[];
  journalDay: (day: string) => readonly JournalEntry[];
}

interface ProjectWeek {
  newNotes: IndexedNote[];
  todos: IndexedNote[];
  lines: Array<JournalEntry & { day: string }>;
}

const oneLine = (text: string) => text.replace(/\s+/g, " ").trim();
const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

export function renderWeeklyReport({ week, projects, notes, journalDay }: ReportInput): string {
  const days = Array.from({ length: 7 }, (_, i) => addDays(week.monday, i));
  const byProject = new Map<string, ProjectWeek>();
  for (const name of [...projects, "library"]) byProject.set(name, { newNotes: [], todos: [], lines: [] });
  for (const n of notes) {
    const p = n.archived ? undefined : byProject.get(n.project);
    if (!p) continue;
    if (n.type === "todo" && n.status !== "done" && n.status !== "superseded") p.todos.push(n);
    const day = n.created.slice(0, 10);
    if (day >= week.monday && day <= week.sunday && n.type !== "todo" && n.status !== "superseded") p.newNotes.push(n);
  }
  for (const day of days) for (const line of journalDay(day)) byProject.get(line.project)?.lines.push({ ...line, day });

  const out: string[] = [`# Weekly Report ${week.label} (${week.monday} – ${week.sunday})`, ""];
  let totals = { notes: 0, lines: 0, todos: 0, projects: 0 };
  const sections: string[] = [];
  for (const [name, p] of byProject) {
    if (p.newNotes.length === 0 && p.todos.length === 0 && p.lines.length === 0) continue;
    totals = {
      notes: totals.notes + p.newNotes.length,
      lines: totals.lines + p.lines.length,
      todos: totals.todos + p.todos.length,
      projects: totals.projects + 1,
    };
    sections.push(...projectSection(name, p));
  }
  if (totals.projects === 0) {
    out.push("_Nothing was recorded this week._", "");
    return out.join("\n");
  }
  out.push(
    `${plural(totals.notes, "new conclusion")}, ${plural(totals.lines, "journal line")} and ${plural(totals.todos, "open to-do")} across ${plural(totals.projects, "project")}.`,
    "",
  );
  out.push(...sections);
  return out.join("\n");
}

function projectSection(name: string, p: ProjectWeek): string[] {
  const out = [`## ${name === "library" ? "Library" : name}`, ""];
  out.push("### New conclusions", "");
  if (p.newNotes.length === 0) out.push("_None this week._", "");
  for (const type of [...TYPE_ORDER, null]) {
    const group = p.newNotes
      .filter((n) => (type === null ? !TYPE_ORDER.includes(n.type as NoteType) : n.type === type))
      .sort((a, b) => (a.created < b.created ? -1 : a.created > b.created ? 1 : 0));
    if (group.length === 0) continue;
    const symbol = type ? NOTE_TYPE_SYMBOLS[type] : "·";
    out.push(`**${symbol} ${type ? TYPE_HEADING[type] : "Other notes"}**`, "");
    for (const n of group) out.push(`- ${oneLine(n.title)} — ${oneLine(n.conclusion)} [[${n.id}]]${n.by !== "human" ? ` (@${n.by})` : ""}`);
    out.push("");
  }

  const agents = new Map<string, { notes: number; lines: number }>();
  const bump = (agent: string, field: "notes" | "lines") => {
    const a = agents.get(agent) ?? { notes: 0, lines: 0 };
    a[field]++;
    agents.set(agent, a);
  };
  for (const n of p.newNotes) if (n.by !== "human") bump(n.by, "notes");
  for (const l of p.lines) if (l.author && l.author !== "human") bump(l.author, "lines");
  out.push("### Agents' contributions", "");
  if (agents.size === 0) out.push("_No agent wrote here this week._");
  for (const [agent, a] of [...agents].sort((x, y) => (x[0] < y[0] ? -1 : 1)))
    out.push(`- @${agent}: ${plural(a.notes, "note")}, ${plural(a.lines, "journal line")}`);
  out.push("");

  out.push("### Open to-dos", "");
  if (p.todos.length === 0) out.push("_None._");
  const todos = [...p.todos].sort((a, b) => (a.created < b.created ? -1 : a.created > b.created ? 1 : 0));
  for (const t of todos.slice(0, TODOS_PER_PROJECT)) out.push(`- ☐ ${oneLine(t.title)} [[${t.id}]] (since ${t.created.slice(0, 10)})`);
  if (todos.length > TODOS_PER_PROJECT) out.push(`- … and ${todos.length - TODOS_PER_PROJECT} more`);
  out.push("");

  out.push("### Journal activity", "");
  const activeDays = new Set(p.lines.map((l) => l.day));
  out.push(
    p.lines.length === 0 ? "_No journal lines this week._" : `- ${plural(p.lines.length, "line")} on ${plural(activeDays.size, "day")}`,
  );
  out.push("");
  return out;
}
