import { readdirSync } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import { notesFolder } from "../index/vaultPaths";
import { isNoteId } from "../notes/noteTypes";
import { sessionFrom } from "../sessions/sessionId";
import { agentName } from "../vault/textRules";
import { openVaultForCommand, writeAsAgent } from "./agentContext";
import { flag, flags, onlyFlags, type ParsedArgs } from "./parseArgs";

const USAGE =
  "Usage: sorvanta note add --type T --title … --conclusion … [--point …]… [--path FILE_OR_FOLDER]… [--session ID]\n       sorvanta note done NOTE_ID [--by AGENT] [--session ID]";

async function addNote(args: ParsedArgs): Promise<void> {
  onlyFlags(args, [
    "type",
    "title",
    "conclusion",
    "point",
    "project",
    "by",
    "tags",
    "commit",
    "cue",
    "supersedes",
    "path",
    "vault",
    "session",
  ]);
  const ctx = await openVaultForCommand(flag(args, "vault"), sessionFrom(flag(args, "session")));
  // The note it supersedes is marked so; the command loaded no index to find it in.
  const supersedes = flag(args, "supersedes");
  if (supersedes && isNoteId(supersedes)) await indexNoteFile(ctx, supersedes);
  const { id, relPath } = await writeAsAgent(ctx, () =>
    ctx.notes.create({
      type: flag(args, "type"),
      title: flag(args, "title"),
      conclusion: flag(args, "conclusion"),
      bullets: flags(args, "point"),
      project: flag(args, "project"),
      by: flag(args, "by"),
      tags: flag(args, "tags"),
      commit: flag(args, "commit"),
      cue: flag(args, "cue"),
      supersedes,
      paths: flags(args, "path"),
    }),
  );
  process.stdout.write(`${JSON.stringify({ id, relPath })}\n`);
}

/** A command loads no index: it finds the one note it needs in the live note folders. */
async function indexNoteFile(ctx: VaultAccess, id: string): Promise<void> {
  const folders = ["library", ...readdirSync(join(ctx.vault, "projects"))].map(notesFolder);
  for (const folder of folders) {
    const rel = `${folder}/${id}.md`;
    await ctx.index.refreshFile(rel);
    if (ctx.index.getNote(id)) return;
  }
}

/** Closes a to-do (or any note): its status becomes done, so Open Todos no longer lists it. */
async function doneNote(args: ParsedArgs): Promise<void> {
  onlyFlags(args, ["by", "vault", "session"]);
  const [id, ...rest] = args.positional.slice(1);
  if (!isNoteId(id) || rest.length) throw badRequest("invalid note id", `note done takes one note id such as 20251213-a1b2c3.\n${USAGE}`);
  const by = agentName(flag(args, "by"));
  const ctx = await openVaultForCommand(flag(args, "vault"), sessionFrom(flag(args, "session")));
  await indexNoteFile(ctx, id);
  if (!ctx.index.getNote(id)) throw notFound("unknown note", `There is no note ${id} in the vault's projects or library.`);
  await writeAsAgent(ctx, () => ctx.notes.update(id, { status: "done" }, by === "human" ? undefined : by));
  process.stdout.write(`${JSON.stringify({ id, status: "done" })}\n`);
}

export async function noteCommand(args: ParsedArgs): Promise<void> {
  if (args.positional[0] === "add") return addNote(args);
  if (args.positional[0] === "done") return doneNote(args);
  throw badRequest("unknown note command", USAGE);
}
