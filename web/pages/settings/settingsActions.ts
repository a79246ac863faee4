import { apiRequest } from "../../foundation/api";
import { errorText, fieldOf, listOf, numberOf } from "../../foundation/recordFields";
import type { LlmSettings } from "@sorvanta/contract";

/** The shell operations the settings actions use. */
export interface SettingsOps {
  loadBootstrap: () => Promise<unknown>;
  onNotify: (message: string) => void;
}

export interface SettingsActions {
  saveRemote: (remoteUrl: string) => Promise<void>;
  syncNow: () => Promise<void>;
  resolveConflict: (path: string, resolution: "keep_local" | "use_remote") => Promise<void>;
  connectRepo: (repoDir: string) => Promise<void>;
  saveSettings: (llm: LlmSettings) => Promise<void>;
  runQueue: () => Promise<void>;
  tidy: () => Promise<void>;
}

const post = (body?: object) => ({ method: "POST" as const, ...(body ? { body: JSON.stringify(body) } : {}) });

/** The first non-empty text of a sync answer for its notice. */
export function syncNotice(answer: unknown): string {
  if (fieldOf(answer, "synced") === true) return "Sync complete";
  const text = (name: string) => {
    const value = fieldOf(answer, name);
    return typeof value === "string" ? value : "";
  };
  return `Sync: ${text("reason") || text("pushError") || "local only"}`;
}

/**
 * Each action calls the server, then reloads the bootstrap record and shows its notice. A failed
 * call or reload ends the action quietly: the page stays as it was, unsaved text included.
 * Connect is the exception: it reloads nothing and reports its failure.
 */
export function settingsActions({ loadBootstrap, onNotify }: SettingsOps): SettingsActions {
  const quietly = async (call: () => Promise<unknown>, notice?: (answer: unknown) => string) => {
    try {
      const answer = await call();
      await loadBootstrap();
      if (notice) onNotify(notice(answer));
    } catch {
      // Nothing to show; the page keeps what it showed.
    }
  };
  return {
    saveRemote: (remoteUrl) =>
      quietly(
        () => apiRequest("/api/sync/remote", post({ remoteUrl })),
        () => "Remote saved",
      ),
    syncNow: () => quietly(() => apiRequest("/api/sync/run", post()), syncNotice),
    resolveConflict: (path, resolution) => quietly(() => apiRequest("/api/sync/resolve-conflict", post({ path, resolution }))),
    connectRepo: async (repoDir) => {
      try {
        const answer = await apiRequest("/api/agents/connect", post({ repoDir, scope: "project" }));
        onNotify(`Connected ${listOf(fieldOf(answer, "written")).length} agent config files`);
      } catch (error) {
        onNotify(errorText(error) || "Connect failed");
      }
    },
    saveSettings: (llm) =>
      quietly(
        () => apiRequest("/api/config", { method: "PUT", body: JSON.stringify({ llm }) }),
        () => "LLM settings saved",
      ),
    runQueue: () =>
      quietly(
        () => apiRequest("/api/queue/run", post()),
        (answer) => `Processed ${numberOf(fieldOf(answer, "processed"))} tasks`,
      ),
    tidy: () =>
      quietly(
        () => apiRequest("/api/tidy", post()),
        (answer) => `Tidied ${listOf(fieldOf(answer, "moved")).length} loose .md files`,
      ),
  };
}
