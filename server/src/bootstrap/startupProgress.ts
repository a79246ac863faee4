// The one answer the server gives before its routes exist: GET /api/startup, the progress of
// loading the index. Everything else waits for the index (see cli/appCommand.ts).
import type { IncomingMessage, ServerResponse } from "node:http";
import type { StartupProgress } from "@sorvanta/contract/startupRecords";
import { allowedHosts } from "../http/requestGuard";

export const STARTUP_PATH = "/api/startup";

/** Answers `req` if it asks for the start-up progress (true), else leaves it alone (false). */
export function answerStartupProgress(req: IncomingMessage, res: ServerResponse, port: number, progress: () => StartupProgress): boolean {
  if (req.method !== "GET" || (req.url ?? "").split("?")[0] !== STARTUP_PATH) return false;
  // The same Host rule as every route: no answer to a page that reached us by another name.
  const allowed = allowedHosts(port).includes((req.headers.host ?? "").toLowerCase());
  const body = allowed
    ? progress()
    : { error: "host refused", hint: "This server only answers requests addressed to 127.0.0.1 or localhost on its own port." };
  res.writeHead(allowed ? 200 : 403, {
    "content-type": "application/json; charset=utf-8",
    "cache-control": "no-store",
    "x-content-type-options": "nosniff",
  });
  res.end(JSON.stringify(body));
  return true;
}
