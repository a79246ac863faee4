// Machine-local settings and secrets (model API key, team token). They live in the user's config
// folder with mode 0600, never in the vault, so they never reach git or sync.
import { promises as fs } from "node:fs";
import { homedir } from "node:os";
import { join } from "node:path";
import { writeFileAtomic } from "../vault/atomic";
import { withFileLock } from "../vault/fileLock";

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

type StoredConfig = { config: LocalConfig; broken: boolean };

async function readStored(env: NodeJS.ProcessEnv): Promise<StoredConfig> {
  let text: string;
  try {
    text = await fs.readFile(configFile(env), "utf8");
  } catch {
    return { config: {}, broken: false };
  }
  try {
    const parsed = JSON.parse(text) as unknown;
    if (parsed && typeof parsed === "object" && !Array.isArray(parsed)) return { config: parsed as LocalConfig, broken: false };
  } catch {
    // falls through: a file that is not a settings object
  }
  return { config: {}, broken: true };
}

/** The settings; a missing or unreadable file reads as none. */
export async function readConfig(env: NodeJS.ProcessEnv = process.env): Promise<LocalConfig> {
  return (await readStored(env)).config;
}

export async function writeConfig(config: LocalConfig, env: NodeJS.ProcessEnv = process.env): Promise<void> {
  await fs.mkdir(configDir(env), { recursive: true, mode: 0o700 });
  await writeFileAtomic(configFile(env), JSON.stringify(config, null, 2) + "\n", 0o600);
}

/**
 * Reads, changes and writes the settings under the file's lock, so two changes at once (the model
 * settings, the team hub, the device id; from this process or another) never drop one another.
 * A file that cannot be read as settings (edited by hand, say) is kept beside as
 * config.json.broken-<time> before the new settings replace it.
 */
export async function updateConfig<T>(
  change: (config: LocalConfig) => { config: LocalConfig; result: T } | Promise<{ config: LocalConfig; result: T }>,
  env: NodeJS.ProcessEnv = process.env,
): Promise<T> {
  await fs.mkdir(configDir(env), { recursive: true, mode: 0o700 });
  const file = configFile(env);
  return withFileLock(file, async () => {
    const stored = await readStored(env);
    const { config, result } = await change(stored.config);
    if (config !== stored.config) {
      if (stored.broken) await fs.rename(file, `${file}.broken-${Date.now()}`);
      await writeConfig(config, env);
    }
    return result;
  });
}

/** The model settings as the UI may see them: the key replaced by a mask when one is set. */
export function maskLlm(llm: LlmConfig): LlmConfig;
export function maskLlm(llm: LlmConfig | undefined): LlmConfig | undefined;
export function maskLlm(llm: LlmConfig | undefined): LlmConfig | undefined {
  if (!llm) return undefined;
  return { ...llm, apiKey: llm.apiKey ? MASKED_SECRET : "" };
}
