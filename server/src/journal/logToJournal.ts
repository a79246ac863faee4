// Lines that a person or an agent writes into the journal (the quick bar, `sorvanta log`). A to-do
// line (☐, chosen or picked from its words) becomes a to-do note that the line links, like a note
// made in the UI: Open Todos lists to-do notes, and the note is what the user opens and closes
// (status done). A line that already links a note stays a plain line.
import { TITLE_MAX, CONCLUSION_MAX, type NoteService } from "../notes/noteService";
import { NOTE_TYPE_SYMBOLS } from "../notes/noteTypes";
import type { JournalEntry } from "./journalLine";
import { QUICK_LOG_LIMIT, type JournalInput, type JournalService } from "./journalService";

/** The longest key point a note takes; a to-do's full text goes there when it outgrows the rest. */
const POINT_MAX = 300;

/** `text` cut to `max` characters, at a word boundary when there is one near the end, with "…". */
export function clipText(text: string, max: number): string {
  const chars = [...text];
  if (chars.length <= max) return text;
  const head = chars.slice(0, max - 1).join("");
  const space = head.lastIndexOf(" ");
  return `${(space >= head.length * 0.6 ? head.slice(0, space) : head).trimEnd()}…`;
}

/** The to-do note of a journal line: the line's words as title, then as much as fits; nothing made up. */
function todoFields(text: string) {
  const title = clipText(text, TITLE_MAX);
  if (title === text) return { title, conclusion: "", bullets: [] };
  const conclusion = clipText(text, CONCLUSION_MAX);
  return { title, conclusion, bullets: conclusion === text ? [] : [clipText(text, POINT_MAX)] };
}

/** What a logged line is written with: the journal, and the notes for a to-do line. */
export interface LogServices {
  journal: JournalService;
  notes: NoteService;
}

export async function logToJournal({ journal, notes }: LogServices, input: JournalInput): Promise<JournalEntry> {
  const line = journal.prepare(input);
  if (line.symbol !== NOTE_TYPE_SYMBOLS.todo || input.link) return journal.add({ ...input, ...line });
  const now = input.now ?? new Date();
  const { entry } = await notes.create(
    { type: "todo", project: line.project, ...todoFields(line.text), by: input.author },
    { now, journal: { text: line.text, maxLength: input.maxLength ?? QUICK_LOG_LIMIT } },
  );
  return entry;
}
