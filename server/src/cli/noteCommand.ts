import { badRequest } from "../errors";
import { indexCacheFile } from "../index/indexCache";
import { createNote } from "../notes/noteService";
import { openVaultForCommand, writeAsAgent } from "./agentContext";
import { flag, flags, onlyFlags, type ParsedArgs } from "./parseArgs";

export async function noteCommand(args: ParsedArgs): Promise<void> {
  if (args.positional[0] !== "add") throw badRequest("unknown note command", "Usage: sorvanta note add --type T --title … --conclusion … [--point …]…");
  onlyFlags(args, ["type", "title", "conclusion", "point", "project", "by", "tags", "commit", "cue", "supersedes", "vault"]);
  const ctx = await openVaultForCommand(flag(args, "vault"));
  // The note it replaces is found through the index, which a one-shot command does not load otherwise.
  if (flag(args, "supersedes")) await ctx.index.load(indexCacheFile(ctx.vault));
  const created = await writeAsAgent(ctx, () =>
    createNote(ctx, {
      type: flag(args, "type"),
      title: flag(args, "title"),
      conclusion: flag(args, "conclusion"),
      bullets: flags(args, "point"),
      project: flag(args, "project"),
      by: flag(args, "by"),
      tags: flag(args, "tags"),
      commit: flag(args, "commit"),
      cue: flag(args, "cue"),
      supersedes: flag(args, "supersedes"),
    }),
  );
  process.stdout.write(`${JSON.stringify(created)}\n`);
}
