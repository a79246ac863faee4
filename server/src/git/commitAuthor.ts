// Who a commit is by: the user (git's own identity) or an agent, named as the commit's author.

/** The author of the user's own writes. */
export const HUMAN = "human";

/** Author flag for an agent's commit. */
export function agentAuthor(agent: string): string {
  const name = agent.replace(/[<>\n]/g, "").trim() || "agent";
  return `${name} <${name.replace(/[^A-Za-z0-9._-]/g, "-")}@agents.sorvanta.local>`;
}
