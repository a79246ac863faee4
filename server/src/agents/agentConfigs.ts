// Which files of a repository connect which agent to the vault, and what Sorvanta sets in each.
// Every edit is a merge: the person's servers, hooks, keys and text stay as they are.
import { agentRules } from "./agentRules";
import type { ConfigEdit } from "./configEdit";
import { arrayAt, isObject, mergeJson, objectAt, type JsonObject } from "./jsonMerge";
import { upsertMarkedBlock } from "./markedBlock";
import { shellWord, type ProgramCommand } from "./sorvantaCommand";
import { setTomlTable, tomlString, tomlStringArray } from "./tomlTable";

export interface ConnectSetup {
  project: string;
  vault: string;
  program: ProgramCommand;
}

export interface ConfigFile {
  /** Path inside the repository. */
  rel: string;
  /** The agents that read it. */
  agents: string[];
  edit(existing: string | null): ConfigEdit;
}

export const SERVER_NAME = "sorvanta";

/** Our session-start hook, whatever launcher path an earlier connect wrote. */
const OUR_HOOK = /sorvanta(\.cjs)?'?\s+context(\s|$)/;

const CURSOR_RULE_HEAD =
  "---\ndescription: Sorvanta vault — read the project's brief, log conclusions, write notes, propose instead of editing\nalwaysApply: true\n---\n";

export function configFiles({ project, vault, program }: ConnectSetup): ConfigFile[] {
  const mcpArgs = (agent: string) => [...program.args, "mcp", "--project", project, "--by", agent, "--vault", vault];
  const cli = [program.command, ...program.args].map(shellWord).join(" ");
  const rules = agentRules({ project, vault, cli, vaultWord: shellWord(vault) });
  // Claude Code's session-start hook; --by lets the brief say what others wrote since its last session.
  const hookCommand = `${cli} context --project ${project} --vault ${shellWord(vault)} --by claude-code`;

  const setServer = (root: JsonObject, fields: JsonObject) => {
    const servers = objectAt(root, "mcpServers", "mcpServers");
    const current = servers[SERVER_NAME];
    // Keys the person added to our entry (env, a timeout) stay.
    servers[SERVER_NAME] = { ...(isObject(current) ? current : {}), ...fields };
  };

  return [
    {
      rel: "AGENTS.md",
      agents: ["Codex", "Cursor", "any agent that reads AGENTS.md"],
      edit: (text) => upsertMarkedBlock(text, rules),
    },
    {
      rel: "CLAUDE.md",
      agents: ["Claude Code"],
      edit: (text) => upsertMarkedBlock(text, rules),
    },
    {
      rel: ".mcp.json",
      agents: ["Claude Code"],
      edit: (text) => mergeJson(text, (root) => setServer(root, { type: "stdio", command: program.command, args: mcpArgs("claude-code") })),
    },
    {
      rel: ".claude/settings.json",
      agents: ["Claude Code"],
      edit: (text) =>
        mergeJson(text, (root) => {
          const groups = arrayAt(objectAt(root, "hooks", "hooks"), "SessionStart", "hooks.SessionStart");
          for (const group of groups) {
            if (!isObject(group) || !Array.isArray(group.hooks)) continue;
            const ours = group.hooks.find((h) => isObject(h) && typeof h.command === "string" && OUR_HOOK.test(h.command));
            if (isObject(ours)) {
              ours.type = "command";
              ours.command = hookCommand;
              return;
            }
          }
          // No matcher: the brief comes back after /clear and compaction too.
          groups.push({ hooks: [{ type: "command", command: hookCommand }] });
        }),
    },
    {
      rel: ".cursor/mcp.json",
      agents: ["Cursor"],
      edit: (text) => mergeJson(text, (root) => setServer(root, { command: program.command, args: mcpArgs("cursor") })),
    },
    {
      rel: ".cursor/rules/sorvanta.mdc",
      agents: ["Cursor"],
      edit: (text) => upsertMarkedBlock(text, rules, CURSOR_RULE_HEAD),
    },
    {
      rel: ".codex/config.toml",
      agents: ["Codex"],
      edit: (text) =>
        setTomlTable(
          text,
          ["mcp_servers", SERVER_NAME],
          [
            ["command", tomlString(program.command)],
            ["args", tomlStringArray(mcpArgs("codex"))],
          ],
        ),
    },
  ];
}
