// Machine-local settings and secrets (model API key, team token). They live in the user's config
// folder with mode 0600, never in the vault, so they never reach git or sync.
import { promises as fs } from "node:fs";
import { homedir } from "node:os";
import { join } from "node:path";
import { writeFileAtomic } from "../vault/atomic";

export interface LlmConfig {
  enabled?: boolean;
  baseUrl?: string;
  model?: string;
  apiKey?: string;
  cloudConsent?: boolean;
  [key: string]: unknown;
}

export interface LocalConfig {
  llm?: LlmConfig;
  [key: string]: unknown;
}

/** What a secret reads as when shown; a write that sends it back means "keep the stored one". */
export const MASKED_SECRET = "••••••••";

export function configDir(env: NodeJS.ProcessEnv = process.env): string {
  const base = env.XDG_CONFIG_HOME && env.XDG_CONFIG_HOME.startsWith("/") ? env.XDG_CONFIG_HOME : join(homedir(), ".config");
  return join(base, "sorvanta");
}

export const configFile = (env: NodeJS.ProcessEnv = process.env) => join(configDir(env), "config.json");

export async function readConfig(env: NodeJS.ProcessEnv = process.env): Promise<LocalConfig> {
  try {
    const parsed = JSON.parse(await fs.readFile(configFile(env), "utf8")) as unknown;
    return parsed && typeof parsed === "object" ? (parsed as LocalConfig) : {};
  } catch {
    return {};
  }
}

export async function writeConfig(config: LocalConfig, env: NodeJS.ProcessEnv = process.env): Promise<void> {
  const dir = configDir(env);
  await fs.mkdir(dir, { recursive: true, mode: 0o700 });
  const file = configFile(env);
  await writeFileAtomic(file, JSON.stringify(config, null, 2) + "\n", 0o600);
}

/** The model settings as the UI may see them: the key replaced by a mask when one is set. */
export function maskLlm(llm: LlmConfig | undefined): LlmConfig | undefined {
  if (!llm) return undefined;
  return { ...llm, apiKey: llm.apiKey ? MASKED_SECRET : "" };
}
