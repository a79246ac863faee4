// The document page: one vault document as markdown text and as a mind map, kept in step
// with the file on disk.
import { useRef, useState } from "react";
import { uiTexts, type Locale } from "../foundation/texts";
import type { Notify } from "../foundation/useNotice";
import { DocToolbar, type DocMode, type MapActions } from "./DocToolbar";
import { DraftBanner } from "./DraftBanner";
import { exportName } from "./exportName";
import type { MapExportType } from "./exportMap";
import { MarkdownPane } from "./MarkdownPane";
import { MindMapEditor, type MindMapEditorHandle } from "./MindMapEditor";
import { NoteBanner } from "./NoteBanner";
import { RelatedDrawer } from "./RelatedDrawer";
import { useDocumentSession } from "./useDocumentSession";
import { WarningBar } from "./WarningBar";

export interface DocumentViewProps {
  docPath: string;
  noteId?: string;
  locale: Locale;
  externalVersion: number;
  onSelectNote(noteId: string): void;
  onOpenEvolution(noteId: string): void;
  onNotify: Notify;
}

export function DocumentView({ docPath, noteId, locale, externalVersion, onSelectNote, onOpenEvolution, onNotify }: DocumentViewProps) {
  const texts = uiTexts[locale];
  const [mode, setMode] = useState<DocMode>("split");
  const session = useDocumentSession({ docPath, noteId, externalVersion, texts, onNotify });
  const map = useRef<MindMapEditorHandle>(null);
  // Only the open note's own standing: until its record answers, the previous note's is not shown.
  const standing = noteId !== undefined && session.standing?.id === noteId ? session.standing : null;

  const exportAs = (type: MapExportType) => {
    const handle = map.current;
    if (!handle) return;
    handle.exportAs(type, exportName(docPath)).then(
      (data) => {
        if (data) onNotify(type === "svg" ? "Exported SVG" : "Exported PNG");
      },
      () => {
        // the library reports its own export failures on the console
      },
    );
  };

  const actions: MapActions = {
    addChild: () => map.current?.addChild(),
    addSibling: () => map.current?.addSibling(),
    undo: () => map.current?.undo(),
    redo: () => map.current?.redo(),
    fit: () => map.current?.fit(),
    startPresent: () => map.current?.startPresent(),
    exportSvg: () => exportAs("svg"),
    exportPng: () => exportAs("png"),
  };

  return (
    <div className="sv-doc-workspace">
      <DocToolbar
        docPath={docPath}
        noteId={noteId}
        locale={locale}
        texts={texts}
        mode={mode}
        layout={session.layout}
        readonly={session.readonly}
        saveStatus={session.saveStatus}
        onMode={setMode}
        onLayout={session.changeLayout}
        onOpenEvolution={onOpenEvolution}
        actions={actions}
      />
      {session.draftFile !== null && <DraftBanner draftFile={session.draftFile} onClose={session.clearDraft} />}
      {standing && <NoteBanner key={standing.id} standing={standing} texts={texts} onSelectNote={onSelectNote} onNotify={onNotify} />}
      <WarningBar warnings={session.warnings} lint={session.lint} />
      <div className={`sv-panes mode-${mode}`}>
        {mode !== "mindmap" && <MarkdownPane docPath={docPath} texts={texts} session={session} onNotify={onNotify} />}
        {mode !== "markdown" && session.tree && (
          <div className="sv-pane sv-mind-pane">
            {/* The map belongs to the document it was loaded for: a new editor is built only
                once the next document's tree is here, and edits made in between are not
                saved into the wrong file. */}
            <MindMapEditor
              ref={map}
              docPath={session.shownPath ?? docPath}
              mindTree={session.tree}
              layout={session.layout}
              readonly={session.readonly}
              onTreeChange={(tree) => {
                if (session.shownPath === docPath) session.saveTree(tree);
              }}
              onViewStateChange={(viewState) => {
                if (session.shownPath === docPath) session.saveViewState(viewState);
              }}
              onOpenWikiLink={onSelectNote}
              onNotify={onNotify}
            />
          </div>
        )}
      </div>
      <RelatedDrawer texts={texts} related={session.related} linkPreviews={session.linkPreviews} onSelectNote={onSelectNote} />
    </div>
  );
}
