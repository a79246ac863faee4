// Saves are not queued by the page: a second save may leave before the answer to the first
// arrives, still naming the older version as its base. When every version since that base was
// written by saves of the same pane (the text editor, or the map) a moment ago, the newer save
// already holds those changes, since each pane sends its whole state, so it is no conflict.

export type SaveSource = "editor" | "mindmap";

interface Step {
  from: string;
  to: string;
  source: SaveSource;
  at: number;
}

export const CHAIN_WINDOW_MS = 30_000;
const STEPS_KEPT = 20;

export class OwnSaveLog {
  private readonly m_steps = new Map<string, Step[]>();

  record(path: string, from: string, to: string, source: SaveSource, now = Date.now()): void {
    const steps = (this.m_steps.get(path) ?? []).filter((s) => now - s.at <= CHAIN_WINDOW_MS);
    steps.push({ from, to, source, at: now });
    this.m_steps.set(path, steps.slice(-STEPS_KEPT));
  }

  /** True when `current` was reached from `base` only through recent saves from `source`. */
  leadsTo(path: string, base: string, current: string, source: SaveSource, now = Date.now()): boolean {
    const steps = (this.m_steps.get(path) ?? []).filter((s) => now - s.at <= CHAIN_WINDOW_MS);
    let at = base;
    for (let hops = 0; hops < steps.length && at !== current; hops++) {
      const next = steps.find((s) => s.from === at);
      if (!next || next.source !== source) return false;
      at = next.to;
    }
    return at === current && base !== current;
  }
}

export function saveSource(value: unknown): SaveSource | null {
  return value === "editor" || value === "mindmap" ? value : null;
}
