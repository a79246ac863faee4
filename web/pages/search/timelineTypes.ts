import type { JournalEntry, NoteSummary } from "../../foundation/types";

export interface TimelineNote extends NoteSummary {
  created?: string;
}

/** Answer of GET /api/timeline; a missing list or map reads as an empty one. */
export interface TimelineData {
  heatmap?: Record<string, number>;
  facets?: { projects?: string[]; agents?: string[]; commits?: string[] };
  notes?: TimelineNote[];
  journals?: JournalEntry[];
}
