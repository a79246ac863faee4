// The document toolbar: path and save state, view modes, layouts and the canvas's actions.
import type { Locale, UiTextRecord } from "../foundation/texts";
import { LAYOUT_CHOICES } from "./layoutChoices";
import { saveStatusLabel } from "./sessionNotices";
import type { SaveStatus } from "./useDocumentSession";
import "./savePill.css";

export type DocMode = "split" | "markdown" | "mindmap";

export interface MapActions {
  addChild(): void;
  addSibling(): void;
  undo(): void;
  redo(): void;
  fit(): void;
  startPresent(): void;
  exportSvg(): void;
  exportPng(): void;
}

export interface DocToolbarProps {
  docPath: string;
  noteId?: string;
  locale: Locale;
  texts: UiTextRecord;
  mode: DocMode;
  layout: string;
  readonly: boolean;
  saveStatus: SaveStatus;
  onMode(mode: DocMode): void;
  onLayout(layout: string): void;
  onOpenEvolution(noteId: string): void;
  actions: MapActions;
}

export function DocToolbar(props: DocToolbarProps) {
  const { docPath, noteId, locale, texts, mode, layout, readonly, saveStatus, actions } = props;
  const modes: [DocMode, string][] = [
    ["split", texts.modeSplit],
    ["markdown", texts.modeMarkdown],
    ["mindmap", texts.modeMindmap],
  ];
  const knownLayout = LAYOUT_CHOICES.some((choice) => choice.id === layout);
  return (
    <div className="sv-doc-toolbar">
      <div className="sv-doc-path" title={docPath}>
        <span className="sv-path-label">{docPath}</span>
        <span className={`sv-save-pill ${readonly ? "ro" : saveStatus}`}>
          {readonly ? texts.readOnly : saveStatusLabel(saveStatus, texts)}
        </span>
        {noteId && (
          <button type="button" className="sv-link-btn" onClick={() => props.onOpenEvolution(noteId)}>
            {"🧬 " + (locale === "zh" ? "演变链" : "Evolution")}
          </button>
        )}
      </div>
      <div className="sv-toolbar-controls">
        <div className="sv-segmented">
          {modes.map(([id, label]) => (
            <button type="button" key={id} className={mode === id ? "active" : ""} onClick={() => props.onMode(id)}>
              {label}
            </button>
          ))}
        </div>
        {mode !== "markdown" && (
          <>
            <div className="sv-segmented">
              <button
                type="button"
                data-testid="layout-logical"
                className={layout === "logicalStructure" ? "active" : ""}
                onClick={() => props.onLayout("logicalStructure")}
              >
                {texts.layoutLogical}
              </button>
              <button
                type="button"
                data-testid="layout-mindmap"
                className={layout === "mindMap" ? "active" : ""}
                onClick={() => props.onLayout("mindMap")}
              >
                {texts.layoutMind}
              </button>
            </div>
            <select
              data-testid="layout-select"
              aria-label="More Layouts"
              value={layout}
              onChange={(event) => props.onLayout(event.target.value)}
            >
              {/* A layout stored with the document but not offered here still shows as itself. */}
              {!knownLayout && <option value={layout}>{layout}</option>}
              {LAYOUT_CHOICES.map((choice) => (
                <option key={choice.id} value={choice.id}>
                  {choice.label[locale]}
                </option>
              ))}
            </select>
            <div className="sv-map-actions">
              {!readonly && (
                <>
                  <button type="button" title="Tab" onClick={actions.addChild}>
                    {texts.addChild}
                  </button>
                  <button type="button" title="Enter" onClick={actions.addSibling}>
                    {texts.addSibling}
                  </button>
                  <button type="button" onClick={actions.undo}>
                    {texts.undo}
                  </button>
                  <button type="button" onClick={actions.redo}>
                    {texts.redo}
                  </button>
                </>
              )}
              <button type="button" onClick={actions.fit}>
                {texts.fitView}
              </button>
              <button type="button" data-testid="btn-spotlight" onClick={actions.startPresent}>
                {"🔦 " + (locale === "zh" ? "聚光灯" : "Spotlight")}
              </button>
              <button type="button" data-testid="btn-export-svg" onClick={actions.exportSvg}>
                SVG
              </button>
              <button type="button" data-testid="btn-export-png" onClick={actions.exportPng}>
                PNG
              </button>
            </div>
          </>
        )}
      </div>
    </div>
  );
}
