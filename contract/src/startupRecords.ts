// GET /api/startup: how far the server is in reading the vault, answered from the first moment
// it listens, so the window can show "indexed n of N" instead of a blank page.

export interface StartupProgress {
  /** True once every route answers (the index is loaded). */
  ready: boolean;
  /** Files read (or taken from the start-up cache) so far. */
  indexed: number;
  /** Files to read; 0 while the vault's folders are still being listed. */
  total: number;
}
