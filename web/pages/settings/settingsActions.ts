import { apiRequest } from "../../foundation/api";
import { callWithNotice, failureText } from "../../foundation/callWithNotice";
import type { Notify } from "../../foundation/useNotice";
import type { LlmSettings } from "@sorvanta/contract";
import { connectNotice, LLM_SAVED, queueNotice, REMOTE_SAVED, syncNotice, tidyNotice, type SettingsNotice } from "./settingsNotices";

/** The shell operations the settings actions use. */
export interface SettingsOps {
  loadBootstrap: () => Promise<unknown>;
  onNotify: Notify;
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

/**
 * Each action calls the server, then reloads the bootstrap record and shows its notice. A failed
 * call shows the server's error and hint and reloads nothing: the page stays as it was, unsaved
 * text included. A failed reload after a successful call says both. Connect reloads nothing.
 */
export function settingsActions({ loadBootstrap, onNotify }: SettingsOps): SettingsActions {
  const show = (notice: SettingsNotice) => onNotify(notice.text, { tone: notice.tone });
  const act = async (call: () => Promise<unknown>, fallback: string, notice?: (answer: unknown) => SettingsNotice) => {
    const outcome = await callWithNotice(onNotify, call, fallback);
    if (!outcome.ok) return;
    const done = notice?.(outcome.answer);
    try {
      await loadBootstrap();
    } catch (error) {
      const reload = `the page could not be reloaded: ${failureText(error, "reload failed")}`;
      onNotify(done ? `${done.text}; ${reload}` : reload, { tone: "error" });
      return;
    }
    if (done) show(done);
  };
  return {
    saveRemote: (remoteUrl) =>
      act(
        () => apiRequest("/api/sync/remote", post({ remoteUrl })),
        "Save Remote failed",
        () => REMOTE_SAVED,
      ),
    syncNow: () => act(() => apiRequest("/api/sync/run", post()), "Sync failed", syncNotice),
    resolveConflict: (path, resolution) =>
      act(() => apiRequest("/api/sync/resolve-conflict", post({ path, resolution })), "Resolving the conflict failed"),
    connectRepo: async (repoDir) => {
      const outcome = await callWithNotice(
        onNotify,
        () => apiRequest("/api/agents/connect", post({ repoDir, scope: "project" })),
        "Connect failed",
      );
      if (outcome.ok) show(connectNotice(outcome.answer));
    },
    saveSettings: (llm) =>
      act(
        () => apiRequest("/api/config", { method: "PUT", body: JSON.stringify({ llm }) }),
        "Save Settings failed",
        () => LLM_SAVED,
      ),
    runQueue: () => act(() => apiRequest("/api/queue/run", post()), "Run Queue failed", queueNotice),
    tidy: () => act(() => apiRequest("/api/tidy", post()), "Tidy failed", tidyNotice),
  };
}
