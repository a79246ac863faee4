import { useMemo } from "react";
import { fieldOf, listOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";
import type { Notify } from "../../foundation/useNotice";
import type { SessionReceipt, TodayData, TodaySessions } from "@sorvanta/contract";
import { AgentCard } from "./AgentCard";
import { HighlightsCard } from "./HighlightsCard";
import { JournalCard } from "./JournalCard";
import { SessionsCard } from "./SessionsCard";
import { TodosCard } from "./TodosCard";
import { proposalActions } from "./proposalActions";
import { todayActions } from "./todayActions";

export interface TodayPageProps {
  locale: Locale;
  /** The shell's last Today record; none before the first answer. */
  todayData: TodayData | null | undefined;
  onOpenNote: (id: string) => void;
  openDocument: (path: string) => void;
  onNotify: Notify;
  loadToday: () => Promise<unknown>;
  loadBootstrap: () => Promise<unknown>;
}

/** The Today dashboard: drawn entirely from the shell's Today record; every action reloads it. */
export function TodayPage(props: TodayPageProps) {
  const { locale, todayData, onOpenNote, openDocument, onNotify, loadToday, loadBootstrap } = props;
  const actions = useMemo(() => todayActions({ locale, loadToday, loadBootstrap, onNotify }), [locale, loadToday, loadBootstrap, onNotify]);
  const proposals = useMemo(
    () => proposalActions({ locale, loadToday, loadBootstrap, onNotify }),
    [locale, loadToday, loadBootstrap, onNotify],
  );
  // A missing list, or anything that is not a list, reads as an empty one.
  const data: Partial<TodayData> & TodaySessions = todayData ?? {};
  return (
    <div className="sv-page">
      <div className="sv-two-col">
        <JournalCard
          locale={locale}
          date={data.date}
          journals={listOf(data.journals)}
          onOpenNote={onOpenNote}
          openDocument={openDocument}
          onDeleteLine={(entry) => void actions.deleteJournalLine(entry)}
        />
        <AgentCard
          locale={locale}
          proposals={listOf(data.proposals)}
          agentNotes={listOf(data.todayAgentNotes)}
          onOpenNote={onOpenNote}
          openDocument={openDocument}
          proposalActions={proposals}
          onKeep={(id) => void actions.keepNote(id)}
          onCompress={(id) => void actions.compressNote(id)}
          onDelete={(id) => void actions.deleteNote(id)}
        />
      </div>
      <SessionsCard
        locale={locale}
        sessions={listOf<SessionReceipt>(data.sessions)}
        onOpenNote={onOpenNote}
        onNotify={onNotify}
        loadToday={loadToday}
      />
      <div className="sv-two-col">
        <TodosCard
          locale={locale}
          todos={listOf(fieldOf(data.weekly, "openTodos"))}
          onOpenNote={onOpenNote}
          onDone={(todo) => void actions.markTodoDone(todo)}
        />
        <HighlightsCard
          locale={locale}
          archiveCandidates={listOf(data.archiveCandidates)}
          docFreshness={listOf(data.docFreshness)}
          recentNotes={listOf(fieldOf(data.weekly, "recentNotes"))}
          onOpenNote={onOpenNote}
          onArchive={(project) => void actions.archiveProject(project)}
          onConfirmFresh={(docPath) => void actions.confirmFresh(docPath)}
        />
      </div>
    </div>
  );
}
