// The HTTP boundary of an app built over a real vault: a request that fails its schema and a path
// that leads out of the vault both answer in the one {error, hint} shape.
import type { FastifyInstance } from "fastify";
import { mkdtempSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { createServices } from "../services/createServices";
import type { ConfigService } from "../settings/configService";
import { initVault } from "../vault/initVault";
import { createApp } from "./createApp";

const base = mkdtempSync(join(tmpdir(), "sv-boundary-"));
// Settings kept in memory: the test never touches the machine's settings file.
const config: ConfigService = { read: async () => ({}), update: async (change) => change({}).result };

describe("the HTTP boundary", () => {
  let app: FastifyInstance;
  beforeAll(async () => {
    const vault = join(base, "vault");
    await initVault(vault);
    const services = createServices(realpathSync(vault), { commitDelayMs: 60_000, log: () => undefined, config });
    await services.index.load();
    app = await createApp(services, null);
  });
  afterAll(async () => {
    await app?.close();
    rmSync(base, { recursive: true, force: true });
  });

  const send = (method: "POST" | "PUT", url: string, body: unknown) =>
    app.inject({ method, url, payload: JSON.stringify(body), headers: { host: "127.0.0.1:0", "content-type": "application/json" } });

  it.each([
    [
      "a body key of the wrong type",
      "POST",
      "/api/notes",
      { type: "idea", title: "t", conclusion: "c", bullets: "one" },
      400,
      { error: "invalid request", hint: 'The request body: "bullets" must be a list or null.' },
    ],
    [
      "a path out of the vault",
      "POST",
      "/api/docs/confirm-fresh",
      { path: "../outside.md" },
      403,
      { error: "path refused", hint: 'The path "../outside.md" is not inside the vault (path leaves the vault).' },
    ],
  ] as const)("answers %s in the one error shape", async (_name, method, url, body, status, answer) => {
    const res = await send(method, url, body);
    expect(res.statusCode).toBe(status);
    expect(res.json()).toEqual(answer);
  });
});
