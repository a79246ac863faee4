// The team hub's address and the member token, kept in the machine-local settings file (0600),
// never in the vault. The token leaves the server only masked.
import { MASKED_SECRET, readConfig, updateConfig, type LocalConfig } from "../settings/configStore";
import { badRequest } from "../errors";
import { parseHubAddress, sameHub } from "./hubAddress";
import type { TeamConfig } from "@sorvanta/contract/settingsRecords";
export type { TeamConfig };

const text = (value: unknown): string => (typeof value === "string" ? value : "");

function teamOf(config: LocalConfig): TeamConfig {
  const team = config.team;
  const record = team !== null && typeof team === "object" ? (team as Record<string, unknown>) : {};
  return { serverUrl: text(record.serverUrl), token: text(record.token) };
}

export async function readTeamConfig(): Promise<TeamConfig> {
  return teamOf(await readConfig());
}

export function maskTeamConfig(config: TeamConfig): TeamConfig {
  return { serverUrl: config.serverUrl, token: config.token ? MASKED_SECRET : "" };
}

/** Saves the address and token; the masked token (as shown) keeps the saved one. */
export async function saveTeamConfig(body: unknown): Promise<TeamConfig> {
  const record = body !== null && typeof body === "object" ? (body as Record<string, unknown>) : {};
  for (const field of ["serverUrl", "token"] as const) {
    if (record[field] !== undefined && record[field] !== null && typeof record[field] !== "string") {
      throw badRequest(`invalid ${field}`, `The ${field === "token" ? "member token" : "hub address"} must be text.`);
    }
  }
  const serverUrl = text(record.serverUrl).trim();
  if (serverUrl !== "") parseHubAddress(serverUrl);
  const given = text(record.token).trim();
  if (/[\s]/.test(given) || given.length > 512) {
    throw badRequest("invalid token", "A member token is one word without spaces, as the hub issued it.");
  }
  return updateConfig((config) => {
    const saved = teamOf(config);
    // The masked token means "the saved one", which belongs to the hub that issued it: a new
    // address must come with its own token, or the saved one would go to the new address.
    if (given === MASKED_SECRET && saved.token && serverUrl !== "" && !sameHub(parseHubAddress(serverUrl), saved.serverUrl)) {
      throw badRequest(
        "token needed",
        `The hub address changed; enter your member token for ${serverUrl.slice(0, 200)} again. The saved token stays with the hub that issued it.`,
      );
    }
    const next: TeamConfig = { serverUrl, token: given === MASKED_SECRET ? saved.token : given };
    return { config: { ...config, team: next }, result: next };
  });
}
