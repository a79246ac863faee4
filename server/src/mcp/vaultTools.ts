// The tools an agent gets over MCP. Each goes through the same service as the command line and
// the app (locks, atomic writes, the agent as git author), and commits before it answers, so a
// write is in git with the agent's name whether or not the app is running.
import type { McpServer } from "@modelcontextprotocol/sdk/server/mcp.js";
import { z } from "zod";
import { agentBrief, BRIEF_WORDS_MAX, BRIEF_WORDS_MIN } from "../brief/agentBrief";
import { BRIEF_WORD_CAP } from "../brief/projectBrief";
import { staleMarks } from "../brief/staleNotes";
import { writeAsAgent } from "../cli/agentContext";
import { documentPath } from "../doc/documentPath";
import { notFound } from "../errors";
import { AGENT_LINE_LIMIT } from "../journal/journalService";
import { logToJournal } from "../journal/logToJournal";
import { BULLETS_MAX, CONCLUSION_MAX, PATHS_MAX, TITLE_MAX } from "../notes/noteService";
import { NOTE_TYPES, JOURNAL_SYMBOLS } from "../notes/noteTypes";
import { PROPOSAL_CONTENT_MAX } from "../proposals/proposalService";
import type { SearchIndexHolder } from "../search/vaultSearchIndex";
import type { VaultServices } from "../services/vaultServices";
import { similarDecision } from "./similarDecision";
import { toolError, toolResult } from "./toolResult";

export interface ToolSession {
  /** The vault services of this process, and its search index (started on the first search). */
  ctx: VaultServices & { search: SearchIndexHolder };
  /** Settles once the vault index is loaded; every tool waits for it. */
  ready: Promise<void>;
  /** The project that writes go to when a call names none. */
  project: string;
  /** This connection's session id: every commit of its writes carries it. */
  session: string;
  /** The agent's name: the git author and the journal's "@name". */
  agent(): string;
}

/** Longest document text a read returns; the rest is cut with a note saying so. */
const READ_LIMIT = 200_000;
const SEARCH_LIMIT_MAX = 50;

const noteId = z.string().regex(/^\d{8}-[0-9a-f]{6}$/, "a note id looks like 20251213-a1b2c3");
const projectName = z.string().max(64).describe("Project name in the vault; leave out for this repository's project");
const vaultPath = z.string().min(1).max(1000).describe("Vault-relative path of a markdown document, e.g. projects/inbox/_index.md");

function clip(text: string): string {
  return text.length <= READ_LIMIT
    ? text
    : `${text.slice(0, READ_LIMIT)}\n\n[… cut: the document has ${text.length} characters; ${READ_LIMIT} are shown]`;
}

export function registerVaultTools(server: McpServer, s: ToolSession): void {
  const { ctx } = s;
  const run = (fn: () => Promise<string>) =>
    toolResult(ctx.log, async () => {
      await s.ready;
      return fn();
    });
  // Writes run one at a time, each with its commit, so every commit holds exactly one call's
  // files. A refused call wrote nothing and commits nothing.
  let writes: Promise<unknown> = Promise.resolve();
  const write = (fn: () => Promise<string>) =>
    run(() => {
      const next = writes.then(() => writeAsAgent(ctx, fn));
      writes = next.catch(() => undefined);
      return next;
    });

  server.registerTool(
    "log",
    {
      title: "Log a line to today's journal",
      description:
        "Appends one line to today's journal in the Sorvanta vault: a conclusion reached, a result seen. One line, no line breaks.",
      inputSchema: {
        text: z.string().min(1).max(AGENT_LINE_LIMIT).describe(`The line, at most ${AGENT_LINE_LIMIT} characters`),
        symbol: z
          .enum([...JOURNAL_SYMBOLS] as [string, ...string[]])
          .optional()
          .describe("Journal symbol; picked from the words when left out"),
        project: projectName.optional(),
        link: noteId.optional().describe("Id of a note the line is about"),
      },
    },
    ({ text, symbol, project, link }) =>
      write(async () => {
        const entry = await logToJournal(ctx, {
          text,
          symbol,
          project: project ?? s.project,
          link,
          author: s.agent(),
          maxLength: AGENT_LINE_LIMIT,
        });
        return entry.raw;
      }),
  );

  server.registerTool(
    "add_note",
    {
      title: "Write a note",
      description:
        "Writes a short note into the vault (one per decision, fixed bug, experiment, …) and links it from today's journal. Answers the note's id and path.",
      inputSchema: {
        type: z.enum(NOTE_TYPES).describe("What kind of note"),
        title: z.string().min(1).max(TITLE_MAX).describe(`At most ${TITLE_MAX} characters`),
        conclusion: z.string().min(1).max(CONCLUSION_MAX).describe(`The conclusion in one sentence, at most ${CONCLUSION_MAX} characters`),
        key_points: z.array(z.string().max(300)).max(BULLETS_MAX).optional().describe(`Up to ${BULLETS_MAX} key points`),
        tags: z.array(z.string().max(40)).max(20).optional().describe("Single-word tags"),
        commit: z
          .string()
          .regex(/^[0-9a-fA-F]{4,40}$/, "a git commit hash")
          .optional()
          .describe("The code commit the note is about"),
        cue: z.string().max(200).optional().describe("A question the note answers, for recall"),
        supersedes: noteId.optional().describe("Id of an earlier note this one replaces; that note is marked superseded"),
        paths: z
          .array(z.string().min(1).max(300))
          .max(PATHS_MAX)
          .optional()
          .describe(
            "Files or folders of the repository the note is about, relative to its top folder; the brief marks the note stale once they change a lot",
          ),
        project: projectName.optional(),
      },
    },
    async (a) => {
      // A decision that reads like an active one of the same project should replace it, not sit beside it.
      if (a.type === "decision" && !a.supersedes) {
        await s.ready;
        const twin = similarDecision(ctx.index.listNotes(), a.project ?? s.project, `${a.title}\n${a.conclusion}`);
        if (twin)
          return toolError(
            `Not written: it reads like the active decision ${twin.id} "${twin.title}" of this project. ` +
              `If it replaces that decision, call add_note again with supersedes: "${twin.id}"; if it is a different decision, reword its title and conclusion.`,
          );
      }
      return write(async () => {
        const created = await ctx.notes.create({
          type: a.type,
          title: a.title,
          conclusion: a.conclusion,
          bullets: a.key_points,
          tags: a.tags,
          commit: a.commit,
          cue: a.cue,
          supersedes: a.supersedes,
          paths: a.paths,
          project: a.project ?? s.project,
          by: s.agent(),
        });
        return JSON.stringify(created);
      });
    },
  );

  const reason = z.string().min(1).max(200).describe("Why, in a sentence the user reads when deciding");
  server.registerTool(
    "propose_edit",
    {
      title: "Propose an edit of a vault document",
      description:
        "Proposes new content for a vault document; the user approves or rejects it in Sorvanta. The only way to change a document a person wrote.",
      inputSchema: {
        path: vaultPath,
        content: z.string().max(PROPOSAL_CONTENT_MAX).describe("The document's full new content"),
        reason,
      },
    },
    ({ path, content, reason }) =>
      write(async () => {
        const p = await ctx.proposals.create({ kind: "edit", path, content, reason, author: s.agent() });
        return JSON.stringify({ id: p.id, summary: p.summary });
      }),
  );

  server.registerTool(
    "propose_delete",
    {
      title: "Propose deleting a vault document",
      description: "Proposes deleting a vault document; the user approves or rejects it in Sorvanta.",
      inputSchema: { path: vaultPath, reason },
    },
    ({ path, reason }) =>
      write(async () => {
        const p = await ctx.proposals.create({ kind: "delete", path, reason, author: s.agent() });
        return JSON.stringify({ id: p.id, summary: p.summary });
      }),
  );

  server.registerTool(
    "search",
    {
      title: "Search the vault's notes",
      description:
        'Plain-words search over the notes, as in the app: words like "decision" or "last week" in the query become filters. Answers matching notes, best first.',
      inputSchema: {
        query: z.string().max(1000).describe("Plain words; may be empty to list the newest notes under the filters"),
        project: z.string().max(64).optional().describe("Only notes of this project"),
        type: z.enum(NOTE_TYPES).optional().describe("Only notes of this type"),
        agent: z.string().max(40).optional().describe('Only notes written by this agent (a prefix is enough; "human" for the user\'s)'),
        commit: z.string().max(40).optional().describe("Only notes about this code commit (a prefix is enough)"),
        limit: z.number().int().min(1).max(SEARCH_LIMIT_MAX).optional().describe("How many hits at most (20 when left out)"),
      },
    },
    (a) =>
      run(async () => {
        const index = await ctx.search.ready();
        const hits = index.search(
          a.query,
          { project: a.project, type: a.type, agent: a.agent, commit: a.commit },
          new Date(),
          a.limit ?? 20,
        );
        // Hits that name code are checked against their repository and marked when it moved on.
        const notes = hits.map((h) => ctx.index.getNote(h.id)).filter((n) => n !== undefined);
        const stale = await staleMarks(ctx, notes);
        return JSON.stringify(
          hits.map(({ id, type, project, created, title, conclusion, by, status }) => ({
            id,
            type,
            project,
            created,
            title,
            conclusion,
            by,
            status,
            ...(ctx.index.getNote(id)?.paths?.length ? { paths: ctx.index.getNote(id)!.paths } : {}),
            ...(stale.has(id) ? { may_be_stale: stale.get(id) } : {}),
          })),
        );
      }),
  );

  server.registerTool(
    "read_note",
    {
      title: "Read a note",
      description: "Answers a note's file (front matter and body) by its id, with its vault path on the first line.",
      inputSchema: { id: noteId },
    },
    ({ id }) =>
      run(async () => {
        const note = ctx.notes.require(id);
        const file = await ctx.files.readFile(note.relPath);
        if (!file) throw notFound("unknown note", `Note ${id} is gone from the vault.`);
        return `path: ${note.relPath}\n\n${clip(file.content)}`;
      }),
  );

  server.registerTool(
    "read_document",
    {
      title: "Read a vault document",
      description:
        "Answers a markdown document of the vault (a project index, a journal day, a note) by its vault path. Paths outside the vault are refused.",
      inputSchema: { path: vaultPath },
    },
    ({ path }) =>
      run(async () => {
        const rel = documentPath(ctx.files, path);
        const file = await ctx.files.readFile(rel);
        if (!file) throw notFound("unknown document", `There is no document at ${rel}.`);
        return clip(file.content);
      }),
  );

  server.registerTool(
    "project_context",
    {
      title: "The project's brief",
      description:
        "Where the project stands: what others wrote since your last session, its status, newest decisions, notes that may be stale, superseded notes and open to-dos, within a word budget.",
      inputSchema: {
        project: projectName.optional(),
        words: z
          .number()
          .int()
          .min(BRIEF_WORDS_MIN)
          .max(BRIEF_WORDS_MAX)
          .optional()
          .describe(`Word budget of the brief (${BRIEF_WORD_CAP} when left out)`),
      },
    },
    ({ project, words }) =>
      run(async () => agentBrief(ctx, { project: project ?? s.project, words, agent: s.agent(), session: s.session })),
  );
}
