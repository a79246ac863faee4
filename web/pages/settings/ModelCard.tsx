import { textOf } from "../../foundation/recordFields";
import type { UiTextRecord } from "../../foundation/texts";
import type { LlmSettings } from "@sorvanta/contract";

export interface ModelCardProps {
  texts: UiTextRecord;
  /** The working copy; none while the last bootstrap record carried no model settings. */
  settings: LlmSettings | null;
  onSettingsChange: (next: LlmSettings) => void;
  queueLength: number;
  onSave: () => void;
  onRunQueue: () => void;
  onTidy: () => void;
}

export function ModelCard({ texts, settings, onSettingsChange, queueLength, onSave, onRunQueue, onTidy }: ModelCardProps) {
  const set = (member: string, value: unknown) => settings && onSettingsChange({ ...settings, [member]: value });
  return (
    <section className="sv-card">
      <h3>{`🤖 ${texts.llmTitle}`}</h3>
      {settings && (
        <div className="sv-form-stack">
          <label className="sv-check">
            <input type="checkbox" checked={settings.enabled === true} onChange={(event) => set("enabled", event.target.checked)} />
            Enable background LLM channel (Ollama / LM Studio / OpenAI API)
          </label>
          <input
            type="text"
            value={textOf(settings.baseUrl)}
            placeholder="http://127.0.0.1:11434/v1"
            aria-label="Base URL"
            onChange={(event) => set("baseUrl", event.target.value)}
          />
          <div className="sv-inline-form">
            <input
              type="text"
              value={textOf(settings.model)}
              placeholder="Model (e.g. qwen2.5:7b)"
              aria-label="Model"
              onChange={(event) => set("model", event.target.value)}
            />
            <input
              type="password"
              value={textOf(settings.apiKey)}
              placeholder="API Key (optional for local)"
              aria-label="API Key"
              autoComplete="off"
              onChange={(event) => set("apiKey", event.target.value)}
            />
          </div>
          <label className="sv-check">
            <input
              type="checkbox"
              checked={settings.cloudConsent === true}
              onChange={(event) => set("cloudConsent", event.target.checked)}
            />
            Allow sending queued note snippets if Base URL is a cloud provider
          </label>
          <div className="sv-btn-row">
            <button type="button" className="primary" onClick={onSave}>
              {texts.saveSettings}
            </button>
            <button type="button" onClick={onRunQueue}>
              {`${texts.runQueue} (${queueLength})`}
            </button>
            <button type="button" onClick={onTidy}>
              {texts.tidyBtn}
            </button>
          </div>
        </div>
      )}
    </section>
  );
}
