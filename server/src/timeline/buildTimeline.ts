// The timeline record: activity per day over the last 112 days, the facets that fill the
// page's menus, and the notes and journal lines that match the filters, newest first.
import { addDays, localDay, noteDay } from "../search/localDay";
import { compileFilter, sortNewestFirst } from "../search/noteFilters";
import type { SearchableNote } from "../search/types";
import { compileJournalFilter } from "./journalFilter";
import type { TimelineData, TimelineFilters, TimelineJournalLine, TimelineNote, TimelineSources } from "./types";

export const HEATMAP_DAYS = 112;
/** Enough for a busy day or a whole filtered window; keeps answers small on big vaults. */
export const TIMELINE_ITEM_LIMIT = 500;
const COMMIT_FACET_LIMIT = 100;

function toTimelineNote(note: SearchableNote): TimelineNote {
  return {
    id: note.id,
    type: note.type,
    project: note.project,
    created: note.created,
    title: note.title,
    conclusion: note.conclusion,
    by: note.by || "human",
    status: note.status || "active",
  };
}

const journalKey = (line: TimelineJournalLine): string => `${line.date} ${line.time}`;
const sorted = (values: Set<string>): string[] => [...values].filter(Boolean).sort((a, b) => a.localeCompare(b));

export function buildTimeline(sources: TimelineSources, filters: TimelineFilters, now = new Date()): TimelineData {
  const first = localDay(addDays(now, -(HEATMAP_DAYS - 1)));
  const today = localDay(now);
  const itemRange =
    filters.since || filters.until
      ? { since: filters.since || "0000-00-00", until: filters.until || "9999-99-99" }
      : { since: first, until: today };
  const inWindow = (day: string): boolean => day >= first && day <= today;
  const inItems = (day: string): boolean => day >= itemRange.since && day <= itemRange.until;

  // The heatmap follows the menus but not the chosen day, so the other days stay visible.
  const noteMatches = compileFilter({
    project: filters.project,
    types: filters.type ? [filters.type] : [],
    agent: filters.agent,
    commit: filters.commit,
  });
  const journalMatches = compileJournalFilter(filters);

  const heatmap: Record<string, number> = {};
  const bump = (day: string): void => {
    heatmap[day] = (heatmap[day] ?? 0) + 1;
  };
  const projects = new Set<string>();
  const agents = new Set<string>();
  const commitNotes: SearchableNote[] = [];
  const notes: SearchableNote[] = [];

  for (const note of sources.notes) {
    projects.add(note.project);
    agents.add(note.by || "human");
    if (note.commit) commitNotes.push(note);
    if (!noteMatches(note)) continue;
    const day = noteDay(note.created);
    if (inWindow(day)) bump(day);
    if (inItems(day)) notes.push(note);
  }

  const journals: TimelineJournalLine[] = [];
  for (const line of sources.journals) {
    if (inWindow(line.date)) {
      projects.add(line.project);
      agents.add(line.author || "human");
    }
    if (!journalMatches(line)) continue;
    if (inWindow(line.date)) bump(line.date);
    if (inItems(line.date)) journals.push(line);
  }

  const commits = [...new Set(sortNewestFirst(commitNotes).map((n) => n.commit as string))];
  return {
    heatmap,
    facets: { projects: sorted(projects), agents: sorted(agents), commits: commits.slice(0, COMMIT_FACET_LIMIT) },
    notes: sortNewestFirst(notes).slice(0, TIMELINE_ITEM_LIMIT).map(toTimelineNote),
    journals: journals.sort((a, b) => journalKey(b).localeCompare(journalKey(a))).slice(0, TIMELINE_ITEM_LIMIT),
  };
}
