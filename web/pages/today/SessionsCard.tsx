import "./sessions.css";
import type { SessionReceipt, SessionUndone } from "@sorvanta/contract";
import { useState } from "react";
import { apiRequest } from "../../foundation/api";
import { callWithNotice } from "../../foundation/callWithNotice";
import { uiTexts, type Locale } from "../../foundation/texts";
import type { Notify } from "../../foundation/useNotice";
import { fillText } from "./fillText";

export interface SessionsCardProps {
  locale: Locale;
  sessions: SessionReceipt[];
  onOpenNote: (id: string) => void;
  onNotify: Notify;
  loadToday: () => Promise<unknown>;
}

const clock = (iso: string) => /T(\d{2}:\d{2})/.exec(iso)?.[1] ?? "";

/** Undoes one session; a refusal shows the server's hint, and success names what was kept as a draft. */
export async function undoSession(props: Omit<SessionsCardProps, "sessions" | "onOpenNote">, receipt: SessionReceipt): Promise<void> {
  const t = uiTexts[props.locale];
  const outcome = await callWithNotice(
    props.onNotify,
    () => apiRequest<SessionUndone>(`/api/sessions/${encodeURIComponent(receipt.id)}/undo`, { method: "POST", body: "{}" }),
    t.sessionUndoFailed,
  );
  if (!outcome.ok) return;
  const kept = outcome.answer.kept ?? [];
  await props.loadToday().catch(() => undefined);
  props.onNotify(
    kept.length === 0
      ? fillText(t.sessionUndone, { agent: receipt.agent })
      : fillText(t.sessionUndoneKept, {
          agent: receipt.agent,
          n: kept.length,
          paths: kept.map((k) => k.draft ?? k.path).join(", "),
        }),
  );
}

/** One receipt per agent session of the day: who, when, what it wrote, and Undo session. */
export function SessionsCard(props: SessionsCardProps) {
  const { locale, sessions, onOpenNote } = props;
  const t = uiTexts[locale];
  // The session whose Undo asks its question; the undo runs only on Yes.
  const [asking, setAsking] = useState<string | null>(null);
  if (sessions.length === 0) return null;
  return (
    <section className="sv-card" data-testid="session-receipts">
      <div className="sv-card-head">
        <h3>{`🧾 ${t.todaySessions}`}</h3>
      </div>
      <div className="sv-review-list">
        {sessions.map((s) => (
          <div className="sv-review-item" key={s.id} data-testid={`session-${s.id}`}>
            <div className="sv-review-body">
              <div className="sv-note-meta">
                <span className="sv-author-tag">{s.agent}</span>
                <span>{`${clock(s.start)}–${clock(s.end)}`}</span>
                <span className="sv-muted">{s.id}</span>
              </div>
              <p>
                {fillText(t.sessionCounts, {
                  notes: s.notes?.length ?? 0,
                  lines: s.journalLines ?? 0,
                  proposals: s.proposals?.length ?? 0,
                })}
              </p>
              {(s.notes ?? []).map((n) => (
                <div key={n.id} className="sv-session-note">
                  <button type="button" className="sv-link-btn" onClick={() => onOpenNote(n.id)}>
                    {n.title}
                  </button>
                </div>
              ))}
              {(s.proposals ?? []).map((p) => (
                <div key={p.id} className="sv-muted">
                  {p.summary}
                </div>
              ))}
              {asking === s.id && (
                <p className="sv-session-ask" role="alert">
                  {fillText(t.sessionUndoAsk, {
                    agent: s.agent,
                    notes: s.notes?.length ?? 0,
                    lines: s.journalLines ?? 0,
                    proposals: s.proposals?.length ?? 0,
                  })}
                </p>
              )}
            </div>
            <div className="sv-btn-row">
              {s.undoneAt ? (
                <span className="sv-muted">{t.sessionUndoneTag}</span>
              ) : asking === s.id ? (
                <div className="sv-btn-row" role="group" aria-label={t.sessionUndo}>
                  <button
                    type="button"
                    className="danger"
                    data-testid={`undo-session-yes-${s.id}`}
                    onClick={() => {
                      setAsking(null);
                      void undoSession(props, s);
                    }}
                  >
                    {t.sessionUndoYes}
                  </button>
                  <button type="button" onClick={() => setAsking(null)}>
                    {t.sessionUndoNo}
                  </button>
                </div>
              ) : (
                <button type="button" className="danger" data-testid={`undo-session-${s.id}`} onClick={() => setAsking(s.id)}>
                  {t.sessionUndo}
                </button>
              )}
            </div>
          </div>
        ))}
      </div>
    </section>
  );
}
