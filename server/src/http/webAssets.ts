// Serves the built web UI: index.html at "/" (always revalidated), hashed /assets/* cacheable
// forever, other top-level files (icons) revalidated.
import { existsSync, promises as fs } from "node:fs";
import { dirname, extname, join, resolve } from "node:path";
import type { FastifyInstance } from "fastify";
import { confinePath, PathRefused } from "../vault/paths";
import { ApiError } from "../errors";

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".jpeg": "image/jpeg",
  ".gif": "image/gif",
  ".webp": "image/webp",
  ".ico": "image/x-icon",
  ".icns": "image/icns",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".ttf": "font/ttf",
  ".txt": "text/plain; charset=utf-8",
  ".map": "application/json; charset=utf-8",
  ".wasm": "application/wasm",
};

/**
 * The web folder: $SORVANTA_WEB_DIR, else `web/` beside the running script (installed layout),
 * else `../web` (dist/server → dist/web). Null when none holds an index.html.
 */
export function findWebDir(scriptPath: string = process.argv[1] ?? "", env: NodeJS.ProcessEnv = process.env): string | null {
  if (env.SORVANTA_WEB_DIR) return resolve(env.SORVANTA_WEB_DIR);
  const here = dirname(resolve(scriptPath));
  for (const candidate of [join(here, "web"), join(here, "..", "web")]) {
    if (existsSync(join(candidate, "index.html"))) return candidate;
  }
  return null;
}

export function registerWebAssets(app: FastifyInstance, webDir: string | null): void {
  const serve = async (rel: string) => {
    if (!webDir) throw new ApiError(404, "web UI missing", "The web UI is not built; run the build and start again.");
    let abs: string;
    try {
      abs = confinePath(webDir, rel).abs;
    } catch (err) {
      if (err instanceof PathRefused) throw new ApiError(404, "not found", `No file ${rel} in the web UI.`);
      throw err;
    }
    try {
      return { body: await fs.readFile(abs), type: TYPES[extname(abs).toLowerCase()] ?? "application/octet-stream" };
    } catch {
      throw new ApiError(404, "not found", `No file ${rel} in the web UI.`);
    }
  };

  app.get("/", async (_req, reply) => {
    const f = await serve("index.html");
    return reply
      .header("content-type", f.type)
      .header("cache-control", "no-cache")
      .header("x-content-type-options", "nosniff")
      .send(f.body);
  });

  app.get("/*", async (req, reply) => {
    let path: string;
    try {
      path = decodeURIComponent(req.url.split("?")[0]).slice(1);
    } catch {
      throw new ApiError(404, "not found", "No such file in the web UI.");
    }
    if (path.startsWith("api/") || path === "api")
      throw new ApiError(404, "unknown call", `There is no ${req.method} ${req.url.split("?")[0]}.`);
    const f = await serve(path);
    const cache = path.startsWith("assets/") ? "public, max-age=31536000, immutable" : "no-cache";
    reply.header("content-type", f.type).header("cache-control", cache).header("x-content-type-options", "nosniff");
    if (f.type === "image/svg+xml") reply.header("content-security-policy", "default-src 'none'; style-src 'unsafe-inline'; sandbox");
    return reply.send(f.body);
  });
}
