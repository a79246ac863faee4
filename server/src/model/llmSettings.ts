// The model-channel settings as the settings page saves them: checked, the key kept when the page
// sends back the mask, cleared when it sends an empty key, unknown members carried along.
import { badRequest } from "../errors";
import { MASKED_SECRET, type LlmConfig } from "../settings/configStore";

/** What the page shows before anything was saved, so the model settings can be filled in at all. */
export const EMPTY_LLM: LlmConfig = { enabled: false, baseUrl: "", model: "", apiKey: "", cloudConsent: false };

function flag(value: unknown, name: string): void {
  if (value !== undefined && typeof value !== "boolean") throw badRequest(`invalid ${name}`, `${name} is true or false.`);
}

function text(value: unknown, name: string, max: number): string | undefined {
  if (value === undefined || value === null) return undefined;
  if (typeof value !== "string") throw badRequest(`invalid ${name}`, `${name} must be text.`);
  if (value.length > max || /[\r\n\0]/.test(value))
    throw badRequest(`invalid ${name}`, `${name} is one line of at most ${max} characters.`);
  return value.trim();
}

export function checkBaseUrl(value: string): void {
  if (value === "") return;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw badRequest("invalid baseUrl", "The Base URL must be an http:// or https:// address, e.g. http://127.0.0.1:11434/v1.");
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") {
    throw badRequest("invalid baseUrl", "The Base URL must be an http:// or https:// address, e.g. http://127.0.0.1:11434/v1.");
  }
  if (url.username || url.password)
    throw badRequest("invalid baseUrl", "Put the key into API Key, not into the Base URL: the address is shown on the settings page.");
}

/** The settings to store, from the page's record and what is stored now. */
export function mergeLlm(stored: LlmConfig | undefined, incoming: unknown): LlmConfig {
  if (!incoming || typeof incoming !== "object" || Array.isArray(incoming))
    throw badRequest("invalid llm", "Send llm as an object with enabled, baseUrl, model, apiKey and cloudConsent.");
  const next: LlmConfig = { ...(incoming as LlmConfig) };
  flag(next.enabled, "enabled");
  flag(next.cloudConsent, "cloudConsent");
  const baseUrl = text(next.baseUrl, "baseUrl", 2000);
  if (baseUrl !== undefined) {
    checkBaseUrl(baseUrl);
    next.baseUrl = baseUrl;
  }
  const model = text(next.model, "model", 200);
  if (model !== undefined) next.model = model;
  const key = text(next.apiKey, "apiKey", 4096);
  if (key === undefined || key === MASKED_SECRET) {
    if (stored?.apiKey) next.apiKey = stored.apiKey;
    else delete next.apiKey;
  } else if (key === "") delete next.apiKey;
  else next.apiKey = key;
  return next;
}
