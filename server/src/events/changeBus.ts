// Gathers changed vault paths and hands them out as one event per short window.

export type ChangeListener = (files: string[]) => void;

export class ChangeBus {
  private pending = new Set<string>();
  private timer: NodeJS.Timeout | null = null;
  private listeners = new Set<ChangeListener>();

  constructor(private readonly windowMs = 60) {}

  /** Records changed vault-relative paths; listeners hear of them once the window closes. */
  notify(files: string[]): void {
    for (const f of files) this.pending.add(f);
    if (this.timer) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      const batch = [...this.pending].sort();
      this.pending.clear();
      for (const l of this.listeners) l(batch);
    }, this.windowMs);
  }

  subscribe(listener: ChangeListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }
}
