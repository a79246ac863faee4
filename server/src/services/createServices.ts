// Builds every service of the app over a vault folder, in one place: who depends on whom is
// written here and nowhere else. Nothing starts yet: the caller loads the index, then starts the
// search index and the route modules (see cli/appCommand.ts).
import { CardService } from "../cards/cardService";
import { OwnSaveLog } from "../doc/ownSaves";
import { NotesVersion } from "../insights/notesVersion";
import { ModelQueue } from "../queue/modelQueue";
import { SearchIndexHolder } from "../search/vaultSearchIndex";
import { localConfig, type ConfigService } from "../settings/configService";
import { SyncService } from "../sync/syncService";
import type { VaultAccessOptions } from "../vaultAccess/vaultAccess";
import type { Services } from "./services";
import { createVaultServices } from "./vaultServices";

export interface ServiceOptions extends VaultAccessOptions {
  /** The settings store; the machine's own settings file unless a test brings its own. */
  config?: ConfigService;
}

export function createServices(vault: string, options: ServiceOptions = {}): Services {
  const base = createVaultServices(vault, options);
  const config = options.config ?? localConfig;
  return {
    ...base,
    listening: { port: 0 },
    config,
    search: new SearchIndexHolder(base),
    modelQueue: new ModelQueue({ vault: base, config, proposals: base.proposals }),
    notesVersion: new NotesVersion(base.index),
    cards: new CardService(base),
    sync: new SyncService(base),
    ownSaves: new OwnSaveLog(),
  };
}
