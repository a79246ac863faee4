// Every service of the running app, as route modules receive them. A route module names the
// ones it uses (`Pick<Services, …>`), so its dependencies are written in its signature.
import type { CardService } from "../cards/cardService";
import type { OwnSaveLog } from "../doc/ownSaves";
import type { NotesVersion } from "../insights/notesVersion";
import type { ModelQueue } from "../queue/modelQueue";
import type { SearchIndexHolder } from "../search/vaultSearchIndex";
import type { ConfigService } from "../settings/configService";
import type { SyncService } from "../sync/syncService";
import type { VaultServices } from "./vaultServices";

/** The address the app listens on; the port is 0 until it listens. */
export interface Listening {
  port: number;
}

export interface Services extends VaultServices {
  readonly listening: Listening;
  /** Machine-local settings (never in the vault). */
  readonly config: ConfigService;
  /** The search index, started once the vault index is loaded. */
  readonly search: SearchIndexHolder;
  /** The model channel's persisted queue; its results become proposals. */
  readonly modelQueue: ModelQueue;
  /** Moves only when a note changes: the insights' memos key on it. */
  readonly notesVersion: NotesVersion;
  readonly cards: CardService;
  readonly sync: SyncService;
  /** The document saves each view made, so a view's own saves never count as conflicts. */
  readonly ownSaves: OwnSaveLog;
}
