// The working rules an agent finds in AGENTS.md, CLAUDE.md and its Cursor rule: short, and the
// same for every agent. The command line form is for agents without the MCP tools.

export interface RulesSetup {
  project: string;
  vault: string;
  /** The program as a shell command, e.g. /usr/lib/sorvanta/sorvanta. */
  cli: string;
  /** The vault as one shell word. */
  vaultWord: string;
}

export function agentRules({ project, vault, cli, vaultWord }: RulesSetup): string {
  const where = `--project ${project} --vault ${vaultWord}`;
  return [
    `## Sorvanta notes (project "${project}")`,
    "",
    `This repository's conclusions are kept in the Sorvanta vault (${vault}), project "${project}", shared with the person you work for. Use the \`sorvanta\` MCP tools; the command line below does the same where they are missing.`,
    "",
    "- When a session starts, read the project's brief (`project_context`) before you change code.",
    "- Log every conclusion you reach as one journal line (`log`): what you found or settled, not what you are about to do.",
    "- Write a note (`add_note`) for every decision (type `decision`) and every fixed bug (type `bug`): a title, a one-sentence conclusion, at most 5 key points, the commit when there is one; name a note it replaces in `supersedes`.",
    "- Search the vault (`search`, `read_note`) before deciding something that may have been decided before.",
    "- Never edit a document a person wrote: propose the change (`propose_edit`, `propose_delete`) with a reason; the person approves it in Sorvanta.",
    "",
    "Command line (put your own name after --by):",
    "",
    "```sh",
    `${cli} context ${where}`,
    `${cli} log "what you concluded" ${where} --by YOUR-NAME`,
    `${cli} note add --type decision --title "…" --conclusion "…" --point "…" ${where} --by YOUR-NAME`,
    `${cli} propose edit projects/${project}/_index.md --file NEW.md --reason "…" --vault ${vaultWord} --by YOUR-NAME`,
    "```",
  ].join("\n");
}
