// A counter that moves only when a note changes, so results worked out from the notes alone
// survive journal appends, card reviews and other vault writes that bump the index's version.
import type { VaultIndex } from "../index/vaultIndex";

export class NotesVersion {
  private count = 0;

  constructor(index: VaultIndex) {
    index.subscribe((change) => {
      if (change.kind === "note") this.count++;
    });
  }

  get value(): number {
    return this.count;
  }
}
