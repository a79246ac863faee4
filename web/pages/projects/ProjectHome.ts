import type { NoteSummary } from "../../foundation/types";

/** A note as the project home lists it: the summary plus its status and creation time. */
export interface ProjectNote extends NoteSummary {
  /** "superseded" marks a note that a newer one replaced. */
  status?: string;
  /** ISO date-time, beginning with YYYY-MM-DD. */
  created?: string;
}

/** Answer of GET /api/projects/{name}/home. */
export interface ProjectHome {
  statusStale?: boolean;
  header?: string;
  relPath?: string;
  notes?: ProjectNote[];
}
