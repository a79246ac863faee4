// GET /api/timeline?project=…&type=…&agent=…&commit=…&since=…&until=… — the timeline page.
import type { FastifyInstance } from "fastify";
import { query } from "../http/schemaParts";
import { badRequest } from "../errors";
import type { VaultIndex } from "../index/vaultIndex";
import { isDay } from "../search/localDay";
import { textParam } from "../search/queryParams";
import { buildTimeline } from "./buildTimeline";
import { journalLinesBetween } from "./journalLines";
import type { TimelineData, TimelineFilters } from "./types";

function dayParam(query: unknown, name: "since" | "until"): string {
  const day = textParam(query, name).trim();
  if (day && !isDay(day)) throw badRequest("invalid day", `"${name}" must be a day written YYYY-MM-DD.`);
  return day;
}

export function timelineRoutes(app: FastifyInstance, { index }: { index: VaultIndex }): void {
  app.get(
    "/api/timeline",
    { schema: { querystring: query("project", "type", "agent", "commit", "since", "until") } },
    async (req): Promise<TimelineData> => {
      const filters: TimelineFilters = {
        project: textParam(req.query, "project"),
        type: textParam(req.query, "type"),
        agent: textParam(req.query, "agent"),
        commit: textParam(req.query, "commit"),
        since: dayParam(req.query, "since"),
        until: dayParam(req.query, "until"),
      };
      const now = new Date();
      // An archived copy that shares its id with a live note is left out: the live one counts.
      const notes = index.listNotes().filter((note) => !note.archived || index.getNote(note.id) === note);
      return buildTimeline({ notes, journals: journalLinesBetween(index, filters, now) }, filters, now);
    },
  );
}
