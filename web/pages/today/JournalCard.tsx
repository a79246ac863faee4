import { uiTexts, type Locale } from "../../foundation/texts";
import type { JournalEntry } from "@sorvanta/contract";

export interface JournalCardProps {
  locale: Locale;
  date: string | undefined;
  journals: JournalEntry[];
  onOpenNote: (id: string) => void;
  openDocument: (path: string) => void;
  onDeleteLine: (entry: JournalEntry) => void;
}

export function JournalCard({ locale, date, journals, onOpenNote, openDocument, onDeleteLine }: JournalCardProps) {
  const t = uiTexts[locale];
  const day = date ?? "";
  return (
    <section className="sv-card">
      <div className="sv-card-head">
        <h3>{`${t.todayJournal} · ${day}`}</h3>
        {journals.length > 0 && (
          <button type="button" className="sv-link-btn" onClick={() => openDocument(`journal/${day.slice(0, 4)}/${day}.md`)}>
            {`${t.modeMindmap} →`}
          </button>
        )}
      </div>
      <div className="sv-journal-list" data-testid="today-journal-list">
        {journals.map((entry, index) => (
          <div className="sv-journal-row" key={`${index}:${entry.raw}`}>
            <span className="sv-j-time">{entry.time}</span>
            <span className="sv-j-sym">{entry.symbol}</span>
            <span className="sv-j-proj">{`[${entry.project}]`}</span>
            <span className="sv-j-text">{entry.text}</span>
            {entry.link && (
              <button type="button" className="sv-wikilink-chip" onClick={() => onOpenNote(entry.link ?? "")}>
                {`[[${entry.link}]]`}
              </button>
            )}
            {entry.author !== "human" && <span className="sv-author-tag">{entry.author}</span>}
            <button type="button" className="sv-icon-del" title={t.delete} onClick={() => onDeleteLine(entry)}>
              ×
            </button>
          </div>
        ))}
      </div>
      {journals.length === 0 && <p className="sv-muted">No entries yet today. Press ⌥Space or type above.</p>}
    </section>
  );
}
