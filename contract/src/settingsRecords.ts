// Machine-local settings as the settings page sees them: secrets only ever masked.

/** What a secret reads as when shown; sending it back means "keep the stored one". */
export const MASKED_SECRET = "••••••••";

/** The model channel's settings; `apiKey` is MASKED_SECRET when one is stored, else "". */
export interface LlmSettings {
  enabled?: boolean;
  baseUrl?: string;
  model?: string;
  apiKey?: string;
  cloudConsent?: boolean;
  [field: string]: unknown;
}

/** Body of PUT /api/config. */
export interface ConfigBody {
  llm: LlmSettings;
}

/** Answer of PUT /api/config. */
export interface ConfigSaved {
  ok: true;
  llm: LlmSettings;
}

/** The team hub's address and member token; the token is MASKED_SECRET when one is stored. */
export interface TeamConfig {
  serverUrl: string;
  token: string;
}

/** Answer of GET /api/team/config. */
export interface TeamConfigAnswer {
  config: TeamConfig;
}

/** Body of PUT /api/team/config. */
export interface TeamConfigBody {
  serverUrl?: string | null;
  token?: string | null;
}

/** Answer of PUT /api/team/config. */
export interface TeamConfigSaved {
  ok: true;
  config: TeamConfig;
}

/** Body of POST /api/team/proxy: a call to forward to the hub; its answer comes back as the hub gave it. */
export interface HubProxyBody {
  endpoint: string;
  method?: "GET" | "POST";
  payload?: unknown;
  /** Tried before saving: an address and token other than the saved ones. */
  serverUrl?: string;
  token?: string;
}
