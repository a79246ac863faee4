/**
 * A record that outlives the component showing it. The application root creates one per page
 * whose state must survive page switches (the search query, say); the page reads and changes it.
 * A plain object, so the rules of a page's state can be tested without React.
 */
export class KeptState<T extends object> {
  private value: T;
  private readonly listeners = new Set<() => void>();

  constructor(initial: T) {
    this.value = initial;
  }

  readonly get = (): T => this.value;

  /** Replaces the given fields and keeps the others. */
  readonly patch = (fields: Partial<T>): void => {
    this.value = { ...this.value, ...fields };
    for (const listener of this.listeners) listener();
  };

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };
}
