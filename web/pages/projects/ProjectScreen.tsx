import type { ProjectHome } from "@sorvanta/contract";
import { useCallback, useEffect } from "react";
import type { KeptState } from "../../foundation/KeptState";
import { uiTexts, type Locale } from "../../foundation/texts";
import { useKeptState } from "../../foundation/useKeptState";
import type { Notify } from "../../foundation/useNotice";
import { markTodoDone } from "../shared/markTodoDone";
import { NewNoteForm } from "./NewNoteForm";
import type { ProjectMemory } from "./projectMemory";
import { ProjectPage } from "./ProjectPage";

export interface ProjectScreenProps {
  locale: Locale;
  /** The project shown; "library" for the library. */
  name: string;
  kept: KeptState<ProjectMemory>;
  /** Resolves with the project's home; undefined leaves the home shown. */
  loadProjectHome: (name: string) => Promise<unknown>;
  /** Raised by every vault change. */
  externalVersion: number;
  onOpenNote: (id: string) => unknown;
  openDocument: (path: string) => void;
  onNotify: Notify;
}

/**
 * The project page with its kept home and new-note form. It loads the home when it is entered,
 * when another project is chosen and at every vault change while it is shown; choosing the project
 * already shown loads nothing. A failed load keeps what was shown.
 */
export function ProjectScreen({
  locale,
  name,
  kept,
  loadProjectHome,
  externalVersion,
  onOpenNote,
  openDocument,
  onNotify,
}: ProjectScreenProps) {
  const { home, newNoteOpen, newNoteDraft } = useKeptState(kept);

  useEffect(() => {
    loadProjectHome(name).then(
      (answer) => {
        if (answer !== undefined) kept.patch({ home: answer as ProjectHome });
      },
      () => {},
    );
  }, [kept, loadProjectHome, name, externalVersion]);

  const markDone = useCallback(
    (id: string) => {
      const title = kept.get().home?.notes?.find((note) => note.id === id)?.title ?? id;
      void markTodoDone(id, title, uiTexts[locale], onNotify).then(async (ok) => {
        if (!ok) return;
        const answer = await loadProjectHome(name).catch(() => undefined);
        if (answer !== undefined) kept.patch({ home: answer as ProjectHome });
      });
    },
    [kept, loadProjectHome, locale, name, onNotify],
  );

  return (
    <>
      <ProjectPage
        locale={locale}
        currentProject={name}
        projectHome={home}
        onOpenNote={onOpenNote}
        openDocument={openDocument}
        onNewNote={() => kept.patch({ newNoteOpen: true })}
        onMarkDone={markDone}
      />
      {newNoteOpen && (
        <NewNoteForm
          locale={locale}
          currentProject={name}
          draft={newNoteDraft}
          onDraftChange={(draft) => kept.patch({ newNoteDraft: draft })}
          onClose={() => kept.patch({ newNoteOpen: false })}
          onOpenNote={onOpenNote}
          onNotify={onNotify}
        />
      )}
    </>
  );
}
