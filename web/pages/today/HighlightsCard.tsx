import { uiTexts, type Locale } from "../../foundation/texts";
import type { ArchiveCandidate, FreshnessItem, NoteSummary } from "@sorvanta/contract";
import { typeSymbol } from "../shared/typeSymbol";

const RECENT_SHOWN = 6;

export interface HighlightsCardProps {
  locale: Locale;
  archiveCandidates: ArchiveCandidate[];
  docFreshness: FreshnessItem[];
  recentNotes: NoteSummary[];
  onOpenNote: (id: string) => void;
  onArchive: (project: string) => void;
  onConfirmFresh: (docPath: string) => void;
}

export function HighlightsCard(props: HighlightsCardProps) {
  const { locale, archiveCandidates, docFreshness, recentNotes, onOpenNote, onArchive, onConfirmFresh } = props;
  const t = uiTexts[locale];
  const doubtful = docFreshness.filter((item) => item.dirtyCodeTouch || item.possiblyStale);
  return (
    <section className="sv-card">
      <h3>{`🧠 ${t.weeklyHighlights}`}</h3>
      {archiveCandidates.map((candidate) => (
        <div className="sv-review-item" key={`archive:${candidate.project}`}>
          <div>
            {"📦 "}
            <strong>{candidate.project}</strong>
            {`: ${t.archivePrompt} (${candidate.inactiveDays}d)`}
          </div>
          <button type="button" onClick={() => onArchive(candidate.project)}>
            {t.archiveBtn}
          </button>
        </div>
      ))}
      {doubtful.map((item) => (
        <div className="sv-review-item warn" key={`fresh:${item.docPath}`}>
          <div>
            {"📄 "}
            <strong>{item.docPath}</strong>
            <p>{item.reason}</p>
          </div>
          <button type="button" onClick={() => onConfirmFresh(item.docPath)}>
            {t.markFresh}
          </button>
        </div>
      ))}
      {recentNotes.slice(0, RECENT_SHOWN).map((note) => (
        <div className="sv-note-row" key={`recent:${note.id}`} onClick={() => onOpenNote(note.id)}>
          <span>
            {`${typeSymbol(note.type) ?? ""} `}
            <strong>{note.title}</strong>
            {` — ${note.conclusion}`}
          </span>
        </div>
      ))}
    </section>
  );
}
