import type { UiTextRecord } from "../../foundation/texts";

export interface AgentsCardProps {
  texts: UiTextRecord;
  repoDirField: string;
  onRepoDirFieldChange: (value: string) => void;
  onConnect: () => void;
}

export function AgentsCard({ texts, repoDirField, onRepoDirFieldChange, onConnect }: AgentsCardProps) {
  return (
    <section className="sv-card">
      <h3>{`🔌 ${texts.agentsTitle}`}</h3>
      <p className="sv-muted">Claude Code · Cursor · Codex · Antigravity · DeepSeek Harness (CLI)</p>
      <div className="sv-inline-form">
        <input
          type="text"
          value={repoDirField}
          placeholder="/path/to/your/code-repo"
          aria-label="Repository directory"
          onChange={(event) => onRepoDirFieldChange(event.target.value)}
        />
        <button type="button" className="primary" onClick={onConnect}>
          {texts.connectBtn}
        </button>
      </div>
    </section>
  );
}
