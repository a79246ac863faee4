// Notes related to one note, worked out from the vault alone: its links both ways, the
// supersedes chain, notes that read alike, and journal lines that mention it.

import { likeness, noteTokens } from "./noteTokens";
import type { RelatedEntry, RelatedNotes } from "@sorvanta/contract/noteRecords";
export type { RelatedEntry, RelatedNotes };

export interface RelatableNote {
  id: string;
  title: string;
  conclusion: string;
  body: string;
  supersedes?: string;
  /** Ids of notes merged into this one: links to them lead here. */
  mergedFrom?: string[];
  hash: string;
}

export interface MentionableLine {
  date: string;
  raw: string;
  link?: string;
}

export const SIMILAR_LIMIT = 3;
export const SIMILAR_THRESHOLD = 0.2;
export const MENTION_LIMIT = 20;

const NOTE_LINK = /\[\[(\d{8}-[0-9a-f]{4,8})\]\]/gi;

function linksOf(text: string): string[] {
  return [...new Set([...text.matchAll(NOTE_LINK)].map((m) => m[1].toLowerCase()))];
}

// Tokens are cached per note version, so a page of related notes does not re-split the vault.
const tokenCache = new Map<string, { hash: string; tokens: Set<string> }>();
function tokensOf(note: RelatableNote): Set<string> {
  const hit = tokenCache.get(note.id);
  if (hit && hit.hash === note.hash) return hit.tokens;
  const tokens = noteTokens(`${note.title}\n${note.conclusion}\n${note.body}`);
  tokenCache.set(note.id, { hash: note.hash, tokens });
  return tokens;
}

export function relatedNotes(note: RelatableNote, notes: RelatableNote[], journal: MentionableLine[]): RelatedNotes {
  const byId = new Map(notes.map((n) => [n.id, n]));
  // A link to a note merged away leads to the note that took it in.
  for (const n of notes) for (const merged of n.mergedFrom ?? []) if (!byId.has(merged)) byId.set(merged, n);
  const entry = (n: RelatableNote, relation: string): RelatedEntry => ({ id: n.id, title: n.title, conclusion: n.conclusion, relation });
  const listed = new Set<string>([note.id]);

  const forwardLinks: RelatedEntry[] = [];
  const superseded = note.supersedes ? byId.get(note.supersedes) : undefined;
  if (superseded && !listed.has(superseded.id)) {
    forwardLinks.push(entry(superseded, "supersedes"));
    listed.add(superseded.id);
  }
  for (const id of linksOf(note.body)) {
    const target = byId.get(id);
    if (target && !listed.has(target.id)) {
      forwardLinks.push(entry(target, "links to"));
      listed.add(target.id);
    }
  }

  // This note answers to its own id and to the ids of notes merged into it.
  const ids = new Set([note.id, ...(note.mergedFrom ?? [])]);
  const markers = [...ids].map((id) => `[[${id}]]`);
  const mentions = (text: string) => {
    const lower = text.toLowerCase();
    return markers.some((marker) => lower.includes(marker));
  };
  const backlinks: RelatedEntry[] = [];
  for (const other of notes) {
    if (other.id === note.id || listed.has(other.id)) continue;
    if (other.supersedes && ids.has(other.supersedes)) backlinks.push(entry(other, "superseded by"));
    else if (mentions(other.body)) backlinks.push(entry(other, "linked from"));
    else continue;
    listed.add(other.id);
  }

  const own = tokensOf(note);
  const semanticSimilar = notes
    .filter((other) => !listed.has(other.id))
    .map((other) => ({ other, score: likeness(own, tokensOf(other)) }))
    .filter((s) => s.score >= SIMILAR_THRESHOLD)
    .sort((a, b) => b.score - a.score || (a.other.id < b.other.id ? -1 : 1))
    .slice(0, SIMILAR_LIMIT)
    .map(({ other, score }) => entry(other, `similar ${Math.round(score * 100)}%`));

  const journalMentions = journal
    .filter((l) => (l.link !== undefined && ids.has(l.link)) || mentions(l.raw))
    .sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0))
    .slice(0, MENTION_LIMIT)
    .map((l) => ({ date: l.date, line: l.raw.replace(/^- /, "") }));

  return { forwardLinks, backlinks, semanticSimilar, journalMentions };
}
