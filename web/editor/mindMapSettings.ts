// Fixed settings of the canvas editor: look, insertion texts, presentation.

export const MIND_MAP_THEME = {
  backgroundColor: "#f8fafc",
  lineColor: "#94a3b8",
  lineWidth: 2,
  root: { fillColor: "#0f172a", color: "#ffffff", borderColor: "#0f172a", borderRadius: 8, fontSize: 16 },
  second: {
    fillColor: "#ffffff",
    color: "#0f172a",
    borderColor: "#cbd5e1",
    borderWidth: 1,
    borderRadius: 7,
    fontSize: 14,
  },
  node: {
    fillColor: "#ffffff",
    color: "#334155",
    borderColor: "#e2e8f0",
    borderWidth: 1,
    borderRadius: 6,
    fontSize: 13,
  },
};

export const MIND_MAP_SETTINGS = {
  fit: true,
  isShowCreateChildBtnIcon: false,
  enableFreeDrag: false,
  enableShortcutOnlyWhenMouseInSvg: true,
  defaultInsertSecondLevelNodeText: "要点",
  defaultInsertBelowSecondLevelNodeText: "细节",
  demonstrateConfig: { boxShadowColor: "rgba(15, 23, 42, 0.78)", padding: 24, margin: 60, zIndex: 42 },
  themeConfig: MIND_MAP_THEME,
  isUseCustomNodeContent: true,
};

/** Raised from the library's image-paste hook so it does not attach the image itself. */
export const PASTE_MARKER_MESSAGE = "sorvanta:image-paste-handled";

export function isPasteMarker(error: unknown): boolean {
  return error instanceof Error && error.message === PASTE_MARKER_MESSAGE;
}

export const NEW_POINT_TEXT = "New point";
