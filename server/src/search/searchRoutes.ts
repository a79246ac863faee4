// GET /api/search?q=…&project=…&type=…&agent=…&commit=… — the search page's results.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { textParam } from "./queryParams";
import type { SearchHit } from "./types";
import { attachSearchIndex, searchIndexReady } from "./vaultSearchIndex";

export function searchRoutes(app: FastifyInstance, ctx: ServerContext): void {
  // The app starts loading the search index as soon as the vault index is loaded; an app built
  // without it (tests, tools) starts on its first API call, so it is ready when the user searches.
  app.addHook("onRequest", async (req) => {
    if (req.url.startsWith("/api/")) attachSearchIndex(ctx);
  });
  app.get("/api/search", async (req): Promise<SearchHit[]> => {
    const q = textParam(req.query, "q", 1000);
    const filters = {
      project: textParam(req.query, "project"),
      type: textParam(req.query, "type"),
      agent: textParam(req.query, "agent"),
      commit: textParam(req.query, "commit"),
    };
    return (await searchIndexReady(ctx)).search(q, filters);
  });
}
