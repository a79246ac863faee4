// A counter that moves only when a note changes, so results worked out from the notes alone
// survive journal appends, card reviews and other vault writes that bump the index's version.
import type { VaultIndex } from "../index/vaultIndex";

const counters = new WeakMap<VaultIndex, { value: number }>();

export function notesVersion(index: VaultIndex): number {
  let counter = counters.get(index);
  if (!counter) {
    const created = { value: 0 };
    index.subscribe((change) => {
      if (change.kind === "note") created.value++;
    });
    counters.set(index, created);
    counter = created;
  }
  return counter.value;
}
