// The services every writer of the vault needs, the app and the one-shot agent commands alike:
// the vault itself, the journal, notes and proposals. Cheap to build: nothing here loads the
// search index, the model queue or the HTTP server, so `sorvanta log` starts as fast as it can.
import { JournalService } from "../journal/journalService";
import { NoteService } from "../notes/noteService";
import { ProposalService } from "../proposals/proposalService";
import { openVaultAccess, type VaultAccess, type VaultAccessOptions } from "../vaultAccess/vaultAccess";

export interface VaultServices extends VaultAccess {
  readonly journal: JournalService;
  readonly notes: NoteService;
  readonly proposals: ProposalService;
}

export function createVaultServices(vault: string, options: VaultAccessOptions = {}): VaultServices {
  const access = openVaultAccess(vault, options);
  const journal = new JournalService(access);
  return {
    ...access,
    journal,
    notes: new NoteService(access, journal),
    proposals: new ProposalService(access),
  };
}
