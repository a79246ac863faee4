// Journal lines carry a symbol rather than a type; the note types' symbols map one to the other.
import { NOTE_TYPE_SYMBOLS } from "../notes/noteTypes";
import type { TimelineFilters, TimelineJournalLine } from "./types";

// "⚖️" is written with and without its emoji variation selector.
const bareSymbol = (symbol: string): string => symbol.replace(/\uFE0F/g, "").trim();

const typeSymbol = (type: string): string | undefined =>
  Object.hasOwn(NOTE_TYPE_SYMBOLS, type) ? bareSymbol(NOTE_TYPE_SYMBOLS[type as keyof typeof NOTE_TYPE_SYMBOLS]) : undefined;

export function compileJournalFilter(filters: TimelineFilters): (line: TimelineJournalLine) => boolean {
  const project = (filters.project ?? "").trim();
  const type = (filters.type ?? "").trim();
  const symbol = type ? (typeSymbol(type) ?? null) : undefined;
  const agent = (filters.agent ?? "").trim().toLowerCase();
  // Commits are recorded on notes only; a commit filter leaves no journal line.
  const commit = (filters.commit ?? "").trim();
  return (line) => {
    if (commit) return false;
    if (project && line.project !== project) return false;
    if (symbol === null) return false;
    if (symbol !== undefined && bareSymbol(line.symbol) !== symbol) return false;
    if (agent && !(line.author || "human").toLowerCase().startsWith(agent)) return false;
    return true;
  };
}
