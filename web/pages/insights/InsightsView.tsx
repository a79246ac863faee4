import type { Chain, CleanupFindings, EvolutionAnswer, NoteEvolution, WeeklyReport } from "@sorvanta/contract";
import { useCallback, useEffect, useState } from "react";
import { apiRequest } from "../../foundation/api";
import { LatestLoad } from "../../foundation/latestLoad";
import { listOf, textOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";
import type { Notify } from "../../foundation/useNotice";
import { EvolutionCard } from "./EvolutionCard";
import { HygieneCard } from "./HygieneCard";
import { cleanOrphanAssets, mergeDuplicates } from "./hygieneActions";
import { savedReportNotice, WeeklyReportCard } from "./WeeklyReportCard";

export interface InsightsViewProps {
  locale: Locale;
  /** A note whose chain alone is shown; none shows every chain. */
  focusNoteId?: string | null;
  onOpenNote: (id: string) => void;
  onNotify: Notify;
}

/** A focused answer carries `chain`; otherwise, or when it lacks one, `chains`. */
export function chainsOf(answer: Partial<EvolutionAnswer & NoteEvolution>): Chain[] {
  if (answer.chain && typeof answer.chain === "object") return [answer.chain];
  return listOf<Chain>(answer.chains);
}

function post(body?: object) {
  return { method: "POST" as const, ...(body ? { body: JSON.stringify(body) } : {}) };
}

/** Evolution chains, the weekly report and the vault's hygiene, loaded together. */
export function InsightsView({ locale, focusNoteId, onOpenNote, onNotify }: InsightsViewProps) {
  const [chains, setChains] = useState<Chain[]>([]);
  const [report, setReport] = useState<WeeklyReport | null>(null);
  const [hygiene, setHygiene] = useState<CleanupFindings | null>(null);

  const [loads] = useState(() => new LatestLoad());
  useEffect(() => () => loads.cancel(), [loads]);

  // The three answers are applied together; if any call fails, nothing changes. Only the newest
  // load applies them: an older one answering late (an earlier focus, say) is dropped.
  const load = useCallback(async () => {
    const run = loads.begin();
    const evolutionPath = focusNoteId ? `/api/evolution?id=${encodeURIComponent(focusNoteId)}` : "/api/evolution";
    try {
      const [evolution, weekly, cleanup] = await Promise.all([
        apiRequest<EvolutionAnswer | NoteEvolution>(evolutionPath),
        apiRequest<WeeklyReport>("/api/reports/weekly"),
        apiRequest<CleanupFindings>("/api/cleanup"),
      ]);
      if (!run.isCurrent()) return;
      setChains(chainsOf(evolution ?? {}));
      setReport(weekly);
      setHygiene(cleanup);
    } catch {
      // nothing to show; the page keeps what it had
    }
  }, [focusNoteId, loads]);

  useEffect(() => {
    void load();
  }, [load]);

  const markdown = textOf(report?.markdown);

  const copy = () => {
    try {
      // Not awaited: the notice shows whether or not the page may write the clipboard.
      navigator.clipboard?.writeText(markdown).catch(() => {});
    } catch {
      // no clipboard access
    }
    onNotify("Copied Markdown");
  };

  const save = async () => {
    try {
      const saved = await apiRequest<WeeklyReport>("/api/reports/weekly", post({ saveToWork: true }));
      setReport(saved);
      onNotify(savedReportNotice(saved, locale));
    } catch {
      // no notice, nothing reloaded
    }
  };

  const hygieneDeps = { locale, notify: onNotify, reload: load };

  return (
    <div className="sv-page" data-testid="insights-view">
      <EvolutionCard locale={locale} chains={chains} onOpenNote={onOpenNote} />
      <div className="sv-two-col">
        <WeeklyReportCard locale={locale} markdown={markdown} onCopy={copy} onSave={() => void save()} />
        <HygieneCard
          locale={locale}
          findings={hygiene}
          onCleanOrphans={() => void cleanOrphanAssets(hygieneDeps)}
          onMerge={(pair) => void mergeDuplicates(hygieneDeps, pair)}
          onOpenNote={onOpenNote}
        />
      </div>
    </div>
  );
}
