import { fieldOf, listOf, textOf } from "../../foundation/recordFields";
import type { UiTextRecord } from "../../foundation/texts";
import type { SyncProblem } from "@sorvanta/contract";

export interface SyncCardProps {
  texts: UiTextRecord;
  vault: string;
  remoteField: string;
  onRemoteFieldChange: (value: string) => void;
  conflicts: string[];
  /** The last sync's failure, shown until a sync succeeds. */
  problem: SyncProblem | null;
  recentCommits: unknown[];
  onSaveRemote: () => void;
  onSyncNow: () => void;
  onResolve: (path: string, resolution: "keep_local" | "use_remote") => void;
}

export function SyncCard(props: SyncCardProps) {
  const { texts, vault, remoteField, onRemoteFieldChange, conflicts, problem, recentCommits, onSaveRemote, onSyncNow, onResolve } = props;
  return (
    <section className="sv-card">
      <h3>{`⇄ ${texts.syncTitle}`}</h3>
      <p className="sv-muted">
        Vault: <code>{vault}</code>
      </p>
      <div className="sv-inline-form">
        <input
          type="text"
          value={remoteField}
          placeholder="git@github.com:you/sorvanta-vault.git"
          aria-label="Git remote"
          onChange={(event) => onRemoteFieldChange(event.target.value)}
        />
        <button type="button" onClick={onSaveRemote}>
          {texts.setRemote}
        </button>
        <button type="button" className="primary" onClick={onSyncNow}>
          {texts.syncNow}
        </button>
      </div>
      {problem && (
        <div className="sv-review-item warn" data-testid="sync-problem">
          <div>
            ⚠️ <b>{problem.error}</b>
            <div className="sv-muted">{problem.hint}</div>
            {problem.details && (
              <details>
                <summary>{texts.syncDetails}</summary>
                <pre className="sv-sync-details">{problem.details}</pre>
              </details>
            )}
          </div>
        </div>
      )}
      {conflicts.map((path) => (
        <div key={path} className="sv-review-item warn">
          <div>
            ⚠️ Conflict: <code>{path}</code>
          </div>
          <div className="sv-btn-row">
            <button type="button" onClick={() => onResolve(path, "keep_local")}>
              Keep Local
            </button>
            <button type="button" onClick={() => onResolve(path, "use_remote")}>
              Use Remote
            </button>
          </div>
        </div>
      ))}
      <div className="sv-commit-list">
        {listOf(recentCommits)
          .slice(0, 5)
          .map((commit, index) => {
            const hash = textOf(fieldOf(commit, "hash"));
            return (
              <div key={hash || index} className="sv-commit-row">
                <code>{hash}</code>
                <span>{textOf(fieldOf(commit, "subject"))}</span>
                <span className="sv-author-tag">{textOf(fieldOf(commit, "author"))}</span>
              </div>
            );
          })}
      </div>
    </section>
  );
}
