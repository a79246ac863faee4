// GET /api/search?q=…&project=…&type=…&agent=…&commit=… — the search page's results.
import type { FastifyInstance } from "fastify";
import { query } from "../http/schemaParts";
import type { Services } from "../services/services";
import { textParam } from "./queryParams";
import type { SearchHit } from "./types";

export function searchRoutes(app: FastifyInstance, s: Pick<Services, "search">): void {
  // The app starts loading the search index as soon as the vault index is loaded; an app built
  // without it (tests, tools) starts on its first API call, so it is ready when the user searches.
  app.addHook("onRequest", async (req) => {
    if (req.url.startsWith("/api/")) void s.search.start();
  });
  app.get(
    "/api/search",
    { schema: { querystring: query("q", "project", "type", "agent", "commit") } },
    async (req): Promise<SearchHit[]> => {
      const q = textParam(req.query, "q", 1000);
      const filters = {
        project: textParam(req.query, "project"),
        type: textParam(req.query, "type"),
        agent: textParam(req.query, "agent"),
        commit: textParam(req.query, "commit"),
      };
      return (await s.search.ready()).search(q, filters);
    },
  );
}
