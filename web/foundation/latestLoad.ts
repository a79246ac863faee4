/**
 * Loads that may overlap: each start supersedes the ones before it, and only the newest may
 * apply its answer, so a slow older answer never overwrites a newer one.
 */
export class LatestLoad {
  private newest = 0;

  /** Starts a load; the answer is applied only while `isCurrent()` holds. */
  begin(): { isCurrent: () => boolean } {
    const mine = ++this.newest;
    return { isCurrent: () => mine === this.newest };
  }

  /** Supersedes every running load (the page went away). */
  cancel(): void {
    this.newest++;
  }
}
