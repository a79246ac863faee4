// The page sends its map saves one at a time, but not its text saves: a second save may leave
// before the answer to the first arrives, still naming the older version as its base. When every
// version since that base was written a moment ago by the same document view (one window or tab,
// identified by the id it makes when it opens) from the same pane (the text editor, or the map),
// the newer save already holds those changes, since each pane sends its whole state, so it is no
// conflict. Another view's saves, and saves that name no view, are other editors: their changes
// must not be lost.

export type SaveSource = "editor" | "mindmap";

/** Who wrote a version: one pane of one document view. */
export interface SaveOrigin {
  viewId: string;
  source: SaveSource;
}

interface Step {
  from: string;
  to: string;
  origin: SaveOrigin;
  at: number;
}

export const CHAIN_WINDOW_MS = 30_000;
const STEPS_KEPT = 20;
const VIEW_ID = /^[A-Za-z0-9_-]{8,80}$/;

export class OwnSaveLog {
  private readonly m_steps = new Map<string, Step[]>();

  record(path: string, from: string, to: string, origin: SaveOrigin, now = Date.now()): void {
    const steps = (this.m_steps.get(path) ?? []).filter((s) => now - s.at <= CHAIN_WINDOW_MS);
    steps.push({ from, to, origin, at: now });
    this.m_steps.set(path, steps.slice(-STEPS_KEPT));
  }

  /** True when `current` was reached from `base` only through recent saves from `origin`. */
  leadsTo(path: string, base: string, current: string, origin: SaveOrigin, now = Date.now()): boolean {
    const steps = (this.m_steps.get(path) ?? []).filter((s) => now - s.at <= CHAIN_WINDOW_MS);
    let at = base;
    for (let hops = 0; hops < steps.length && at !== current; hops++) {
      const next = steps.find((s) => s.from === at);
      if (!next || !sameOrigin(next.origin, origin)) return false;
      at = next.to;
    }
    return at === current && base !== current;
  }
}

function sameOrigin(a: SaveOrigin, b: SaveOrigin): boolean {
  return a.viewId === b.viewId && a.source === b.source;
}

/** The save's origin from its body, or null when it names no pane or no document view. */
export function saveOrigin(source: unknown, viewId: unknown): SaveOrigin | null {
  if (source !== "editor" && source !== "mindmap") return null;
  if (typeof viewId !== "string" || !VIEW_ID.test(viewId)) return null;
  return { viewId, source };
}
