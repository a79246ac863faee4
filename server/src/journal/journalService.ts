// Adding and removing journal lines, for the HTTP calls and the agent commands alike.
import { existsSync } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import { JOURNAL_SYMBOLS } from "../notes/noteTypes";
import { localDay, localTime } from "../vault/clock";
import { requireText } from "../vault/textRules";
import { sha256 } from "../vault/atomic";
import { keepBytes } from "../undo/keptBytes";
import { rewrittenAppendOnly } from "../undo/undoFiles";
import type { UndoRecord } from "@sorvanta/contract/undoRecords";
import { autoSymbol } from "./autoSymbol";
import { appendJournalLines, cutJournalLine } from "./appendJournal";
import { formatJournalLine, journalRelPath, parseJournalLine, type JournalEntry } from "./journalLine";

export const QUICK_LOG_LIMIT = 140;
/** Agent lines may be longer than the quick bar's, but stay one readable line. */
export const AGENT_LINE_LIMIT = 500;

export interface JournalInput {
  text: unknown;
  symbol?: unknown;
  project?: unknown;
  link?: string;
  author?: string;
  /** Longest text accepted, in characters. */
  maxLength?: number;
  now?: Date;
}

export function projectFolderExists(vault: string, project: string): boolean {
  return /^[A-Za-z0-9_-]+$/.test(project) && existsSync(join(vault, "projects", project));
}

/** A line checked and ready to write: text, project and symbol (the automatic one resolved). */
export interface PreparedLine {
  text: string;
  project: string;
  symbol: string;
}

/** Journal lines added and removed, for the HTTP calls and the agent commands alike. */
export class JournalService {
  constructor(private readonly ctx: VaultAccess) {}

  /** Checks a line's text, project and symbol without writing anything. */
  prepare(input: JournalInput): PreparedLine {
    const ctx = this.ctx;
    const max = input.maxLength ?? QUICK_LOG_LIMIT;
    const text = requireText(input.text, "text", 1, max);
    const project = input.project === undefined || input.project === null || input.project === "" ? "inbox" : input.project;
    if (typeof project !== "string" || !projectFolderExists(ctx.vault, project)) {
      throw badRequest("unknown project", `There is no project "${String(project)}"; log to one of your projects (e.g. inbox).`);
    }
    let symbol: string;
    if (input.symbol === undefined || input.symbol === null || input.symbol === "") symbol = autoSymbol(text);
    else if (typeof input.symbol === "string" && JOURNAL_SYMBOLS.has(input.symbol)) symbol = input.symbol;
    else
      throw badRequest(
        "unknown symbol",
        `Use one of ${[...JOURNAL_SYMBOLS].join(" ")}, or leave the symbol out to pick one automatically.`,
      );
    return { text, project, symbol };
  }

  /** Appends one line to today's journal as it is; see logToJournal for lines a person or agent writes. */
  async add(input: JournalInput): Promise<JournalEntry> {
    const ctx = this.ctx;
    const { text, project, symbol } = this.prepare(input);
    const now = input.now ?? new Date();
    const date = localDay(now);
    const raw = formatJournalLine({ time: localTime(now), symbol, project, text, link: input.link, author: input.author });
    const rel = journalRelPath(date);
    await appendJournalLines(ctx.files.resolveVaultPath(rel).abs, date, [raw]);
    await ctx.files.touched([rel], { author: input.author });
    return parseJournalLine(raw, date) ?? { time: localTime(now), symbol, project, text, author: input.author ?? "human", date, raw };
  }

  /** Removes one line, given as received (its date and raw text); answers how to put it back. */
  async delete(date: unknown, raw: unknown): Promise<UndoRecord> {
    const ctx = this.ctx;
    if (typeof date !== "string" || !/^\d{4}-\d{2}-\d{2}$/.test(date))
      throw badRequest("invalid date", "Send the line's date as YYYY-MM-DD, as received.");
    if (typeof raw !== "string" || raw === "") throw badRequest("missing raw", "Send the line's raw text exactly as received.");
    const rel = journalRelPath(date);
    const cut = await cutJournalLine(ctx.files.resolveVaultPath(rel).abs, raw);
    if (!cut) throw notFound("no such line", `The journal of ${date} has no such line; it may have been deleted already.`);
    await ctx.files.touched([rel]);
    // Lines appended after the delete stay when it is undone: a journal only grows at its end.
    const blob = await ctx.git.run((session) => keepBytes(session, cut.before));
    const file = rewrittenAppendOnly(rel, blob, sha256(cut.before), sha256(cut.after), cut.after.length);
    return { action: `Deleted a line of the journal of ${date}`, files: [file] };
  }
}
