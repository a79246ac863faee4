import { useMemo } from "react";
import type { Locale } from "../../foundation/texts";
import type { TodayData } from "../../foundation/types";
import { AgentCard } from "./AgentCard";
import { HighlightsCard } from "./HighlightsCard";
import { JournalCard } from "./JournalCard";
import { TodosCard } from "./TodosCard";
import { todayActions } from "./todayActions";

export interface TodayPageProps {
  locale: Locale;
  /** The shell's last Today record; none before the first answer. */
  todayData: TodayData | null | undefined;
  onOpenNote: (id: string) => void;
  openDocument: (path: string) => void;
  onNotify: (message: string) => void;
  loadToday: () => Promise<unknown>;
  loadBootstrap: () => Promise<unknown>;
}

/** The Today dashboard: drawn entirely from the shell's Today record; every action reloads it. */
export function TodayPage(props: TodayPageProps) {
  const { locale, todayData, onOpenNote, openDocument, onNotify, loadToday, loadBootstrap } = props;
  const actions = useMemo(
    () => todayActions({ loadToday, loadBootstrap, onNotify }),
    [loadToday, loadBootstrap, onNotify],
  );
  const data = todayData ?? {};
  return (
    <div className="sv-page">
      <div className="sv-two-col">
        <JournalCard
          locale={locale}
          date={data.date}
          journals={data.journals ?? []}
          onOpenNote={onOpenNote}
          openDocument={openDocument}
          onDeleteLine={(entry) => void actions.deleteJournalLine(entry)}
        />
        <AgentCard
          locale={locale}
          proposals={data.proposals ?? []}
          agentNotes={data.todayAgentNotes ?? []}
          onOpenNote={onOpenNote}
          onDecide={(id, action) => void actions.decideProposal(id, action)}
          onKeep={(id) => void actions.keepNote(id)}
          onCompress={(id) => void actions.compressNote(id)}
          onDelete={(id) => void actions.deleteNote(id)}
        />
      </div>
      <div className="sv-two-col">
        <TodosCard locale={locale} todos={data.weekly?.openTodos ?? []} onOpenNote={onOpenNote} />
        <HighlightsCard
          locale={locale}
          archiveCandidates={data.archiveCandidates ?? []}
          docFreshness={data.docFreshness ?? []}
          recentNotes={data.weekly?.recentNotes ?? []}
          onOpenNote={onOpenNote}
          onArchive={(project) => void actions.archiveProject(project)}
          onConfirmFresh={(docPath) => void actions.confirmFresh(docPath)}
        />
      </div>
    </div>
  );
}
