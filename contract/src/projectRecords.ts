// Projects as they cross HTTP: creating and archiving them, and a project's home page.
import type { NoteSummary } from "./noteRecords";

/** Body of POST /api/projects/create. */
export interface NewProjectBody {
  name: string;
}

/** Answer of POST /api/projects/create (201). */
export interface ProjectCreated {
  ok: true;
  name: string;
}

/** Answer of POST /api/projects/{name}/archive. */
export interface ProjectArchived {
  ok: true;
  /** archive/<name> */
  archivedTo: string;
}

/** Answer of GET /api/projects/{name}/home. The library has no index document, so no header. */
export interface ProjectHome {
  name: string;
  /** True when the status header is older than a week. */
  statusStale: boolean;
  /** The index document's head, its status header. */
  header?: string;
  /** The index document's vault path. */
  relPath?: string;
  /** The project's live notes, newest first. */
  notes: NoteSummary[];
}
