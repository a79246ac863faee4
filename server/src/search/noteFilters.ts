// Filters shared by search and timeline: a note passes when it meets every filter given.
import { noteDay } from "./localDay";
import type { DayRange, SearchableNote } from "./types";

export interface NoteFilter {
  project?: string;
  /** Any of these types; empty or absent means every type. */
  types?: string[];
  agent?: string;
  commit?: string;
  range?: DayRange;
}

const clean = (value: string | undefined): string => (value ?? "").trim().toLowerCase();

/** Normalises a raw filter once, so matching a note is cheap. */
export function compileFilter(filter: NoteFilter): (note: SearchableNote) => boolean {
  const project = (filter.project ?? "").trim();
  const types = (filter.types ?? []).filter(Boolean);
  const agent = clean(filter.agent);
  const commit = clean(filter.commit);
  const range = filter.range;
  return (note) => {
    if (project && note.project !== project) return false;
    if (types.length && !types.includes(note.type)) return false;
    // A prefix is enough: the field is typed by hand ("claude" finds "claude-code").
    if (agent && !clean(note.by || "human").startsWith(agent)) return false;
    if (commit && !clean(note.commit).startsWith(commit)) return false;
    if (range) {
      const day = noteDay(note.created);
      if (day < range.since || day > range.until) return false;
    }
    return true;
  };
}

// Note records are replaced, never changed, when their file changes, so a parsed instant
// stays valid for the life of the record.
const instants = new WeakMap<SearchableNote, number>();

function createdInstant(note: SearchableNote): number {
  let t = instants.get(note);
  if (t === undefined) {
    t = Date.parse(note.created);
    if (Number.isNaN(t)) t = Number.NEGATIVE_INFINITY;
    instants.set(note, t);
  }
  return t;
}

/**
 * Newest first by the instant of `created`, whatever offset each note was written with;
 * same instants by id.
 */
export function sortNewestFirst<T extends SearchableNote>(notes: T[]): T[] {
  return notes
    .map((note) => ({ note, t: createdInstant(note) }))
    .sort((a, b) => b.t - a.t || (b.note.id < a.note.id ? -1 : b.note.id > a.note.id ? 1 : 0))
    .map((entry) => entry.note);
}
