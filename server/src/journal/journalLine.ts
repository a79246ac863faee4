// One journal line: `- HH:MM SYMBOL [project] text`, then ` [[id]]`, then ` — @agent`.
import type { JournalEntry } from "@sorvanta/contract/journalRecords";
export type { JournalEntry };

const LINE_RE = /^- (\d{2}:\d{2}) (\S+) \[([^\]\s]+)\] (.*?)(?: \[\[(\d{8}-[0-9a-f]{6})\]\])?(?: — @([A-Za-z0-9._-]+))?$/u;

export function parseJournalLine(raw: string, date: string): JournalEntry | null {
  const m = LINE_RE.exec(raw);
  if (!m) return null;
  const entry: JournalEntry = { time: m[1], symbol: m[2], project: m[3], text: m[4], author: m[6] ?? "human", date, raw };
  if (m[5]) entry.link = m[5];
  return entry;
}

export function parseJournal(content: string, date: string): JournalEntry[] {
  const out: JournalEntry[] = [];
  for (const line of content.split("\n")) {
    const e = parseJournalLine(line.replace(/\r$/, ""), date);
    if (e) out.push(e);
  }
  return out;
}

export interface NewJournalLine {
  time: string;
  symbol: string;
  project: string;
  text: string;
  link?: string;
  /** "human" or absent for the user's own lines. */
  author?: string;
}

/** One line of text: line breaks in the input become spaces so a line never splits. */
export function oneLine(text: string): string {
  return text.replace(/[\r\n\u2028\u2029]+/g, " ").trim();
}

export function formatJournalLine(l: NewJournalLine): string {
  let line = `- ${l.time} ${l.symbol} [${l.project}] ${oneLine(l.text)}`;
  if (l.link) line += ` [[${l.link}]]`;
  if (l.author && l.author !== "human") line += ` — @${l.author}`;
  return line;
}

export function journalRelPath(date: string): string {
  return `journal/${date.slice(0, 4)}/${date}.md`;
}
