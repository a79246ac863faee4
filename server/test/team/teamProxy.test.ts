import { readdirSync, readFileSync, statSync } from "node:fs";
import { createServer, type IncomingMessage, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { serverForFile } from "../helpers/startServer";

const MASK = "••••••••";
const TOKEN = "svt_savedSecretToken0123456789abcdef";

interface Seen {
  method: string;
  url: string;
  authorization?: string;
  body: string;
}

/** A stand-in hub on loopback: records what reaches it and answers per path. */
async function standInHub(): Promise<{ url: string; seen: Seen[]; close: () => Promise<void> }> {
  const seen: Seen[] = [];
  const server: Server = createServer((req: IncomingMessage, res) => {
    let body = "";
    req.on("data", (d: Buffer) => (body += d.toString()));
    req.on("end", () => {
      seen.push({ method: req.method ?? "", url: req.url ?? "", authorization: req.headers.authorization, body });
      const json = (status: number, value: unknown) => {
        res.writeHead(status, { "content-type": "application/json" });
        res.end(JSON.stringify(value));
      };
      switch (req.url) {
        case "/team/info":
        case "/prefix/team/info":
          return json(200, { me: { email: "ada@example.com", role: "owner" } });
        case "/team/members":
          return json(409, { error: "no free seat", hint: "All 3 write seats are taken." });
        case "/team/journal":
          return json(201, { ok: true, echo: JSON.parse(body || "null") });
        case "/team/garbage":
          res.writeHead(200, { "content-type": "text/html" });
          return res.end("<html>not a hub</html>");
        case "/team/huge":
          res.writeHead(200, { "content-type": "application/json" });
          res.write('{"x":"');
          for (let i = 0; i < 6; i++) res.write("y".repeat(1 << 20));
          return res.end('"}');
        case "/team/redirect":
          res.writeHead(302, { location: "http://127.0.0.1:1/steal" });
          return res.end();
        default:
          return json(404, { error: "not found", hint: "no such endpoint" });
      }
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return { url: `http://127.0.0.1:${port}`, seen, close: () => new Promise((r) => server.close(() => r())) };
}

async function closedPort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  await new Promise((r) => server.close(r));
  return port;
}

function filesUnder(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? filesUnder(join(dir, e.name)) : [join(dir, e.name)]));
}

const s = serverForFile();
let hub: Awaited<ReturnType<typeof standInHub>>;
let other: Awaited<ReturnType<typeof standInHub>>;

beforeAll(async () => {
  hub = await standInHub();
  other = await standInHub();
});
afterAll(async () => {
  await hub.close();
  await other.close();
});
beforeEach(() => {
  hub.seen.length = 0;
  other.seen.length = 0;
});

type Answer = { error?: string; hint?: string; config?: { serverUrl: string; token: string } } & Record<string, unknown>;
const proxy = (body: unknown) => s.request<Answer>("POST", "/api/team/proxy", body);

describe("team configuration", () => {
  it("starts empty, saves to the 0600 settings file and shows the token only masked", async () => {
    expect((await s.request<Answer>("GET", "/api/team/config")).body).toEqual({ config: { serverUrl: "", token: "" } });
    const put = await s.request<Answer>("PUT", "/api/team/config", { serverUrl: hub.url, token: TOKEN });
    expect(put.status).toBe(200);
    expect(put.body.config).toEqual({ serverUrl: hub.url, token: MASK });
    expect((await s.request<Answer>("GET", "/api/team/config")).body).toEqual({ config: { serverUrl: hub.url, token: MASK } });

    const file = join(s.configHome, "sorvanta", "config.json");
    expect(statSync(file).mode & 0o777).toBe(0o600);
    expect(JSON.parse(readFileSync(file, "utf8")).team).toEqual({ serverUrl: hub.url, token: TOKEN });
    for (const f of filesUnder(s.vault)) expect(readFileSync(f).includes(TOKEN), f).toBe(false);
  });

  it("keeps the saved token when the masked one comes back", async () => {
    await s.request("PUT", "/api/team/config", { serverUrl: hub.url, token: MASK });
    const file = join(s.configHome, "sorvanta", "config.json");
    expect(JSON.parse(readFileSync(file, "utf8")).team.token).toBe(TOKEN);
  });

  it.each([["ftp://127.0.0.1/"], ["javascript:alert(1)"], ["not an address"], [`http://me:${TOKEN}@127.0.0.1:4380`]])(
    "refuses the address %s",
    async (serverUrl) => {
      const res = await s.request<Answer>("PUT", "/api/team/config", { serverUrl, token: "x" });
      expect(res.status).toBe(400);
      expect(res.body.hint).toBeTruthy();
    },
  );
});

describe("the hub proxy", () => {
  it("uses the saved token for a masked or missing token, and a given one as given", async () => {
    for (const token of [MASK, undefined, ""]) {
      const res = await proxy({ endpoint: "/team/info", serverUrl: hub.url, token });
      expect(res.status).toBe(200);
      expect(res.body).toEqual({ me: { email: "ada@example.com", role: "owner" } });
    }
    await proxy({ endpoint: "/team/info", serverUrl: hub.url, token: "svt_typedByTheUser" });
    expect(hub.seen.map((r) => [r.method, r.url, r.authorization])).toEqual([
      ["GET", "/team/info", `Bearer ${TOKEN}`],
      ["GET", "/team/info", `Bearer ${TOKEN}`],
      ["GET", "/team/info", `Bearer ${TOKEN}`],
      ["GET", "/team/info", "Bearer svt_typedByTheUser"],
    ]);
  });

  it("never sends the saved token to another address", async () => {
    await proxy({ endpoint: "/team/info", serverUrl: other.url, token: MASK });
    expect(other.seen).toHaveLength(1);
    expect(other.seen[0].authorization).toBeUndefined();
  });

  it("posts the payload with the saved address and token when the call sends neither", async () => {
    const res = await proxy({ endpoint: "/team/journal", method: "POST", payload: { text: "ship it", project: "shared" } });
    expect(res.status).toBe(201);
    expect(res.body).toEqual({ ok: true, echo: { text: "ship it", project: "shared" } });
    expect(hub.seen[0]).toMatchObject({ method: "POST", authorization: `Bearer ${TOKEN}` });
  });

  it("hands back the hub's own refusals as they are", async () => {
    const res = await proxy({ endpoint: "/team/members", method: "POST", payload: { name: "x", email: "x@y.z", role: "member" } });
    expect(res.status).toBe(409);
    expect(res.body).toEqual({ error: "no free seat", hint: "All 3 write seats are taken." });
  });

  it("keeps a path prefix of the hub's address", async () => {
    const res = await proxy({ endpoint: "/team/info", serverUrl: `${hub.url}/prefix/`, token: "svt_x" });
    expect(res.status).toBe(200);
    expect(hub.seen[0].url).toBe("/prefix/team/info");
  });

  it.each([
    [{ endpoint: "/api/bootstrap" }],
    [{ endpoint: "/team/../admin" }],
    [{ endpoint: "/team/" }],
    [{ endpoint: "/teamx/info" }],
    [{ endpoint: "team/info" }],
    [{ endpoint: "/team/info?all=1" }],
    [{ endpoint: "//evil.example/team/info" }],
    [{ endpoint: "http://evil.example/team/info" }],
    [{ endpoint: 42 }],
    [{ endpoint: "/team/info", method: "DELETE" }],
    [{ endpoint: "/team/info", method: "PUT" }],
    [{ endpoint: "/team/info", serverUrl: "file:///etc/passwd" }],
    [{ endpoint: "/team/info", serverUrl: "ftp://127.0.0.1:21" }],
    [{ endpoint: "/team/info", serverUrl: "javascript:alert(1)" }],
  ])("refuses %j without calling anything", async (body) => {
    const res = await proxy(body);
    expect(res.status).toBe(400);
    expect(res.body.hint).toBeTruthy();
    expect(hub.seen).toHaveLength(0);
  });

  it.each([
    ["/team/garbage", /did not answer like a Sorvanta team hub/],
    ["/team/huge", /more than 4 MiB/],
    ["/team/redirect", /did not answer like a Sorvanta team hub/],
  ])("turns a hub answering %s into an error that says so", async (endpoint, hint) => {
    const res = await proxy({ endpoint, serverUrl: hub.url, token: MASK });
    expect(res.status).toBe(502);
    expect(res.body.hint).toMatch(hint);
  });

  it("says so when the hub cannot be reached", async () => {
    const res = await proxy({ endpoint: "/team/info", serverUrl: `http://127.0.0.1:${await closedPort()}`, token: "svt_x" });
    expect(res.status).toBe(502);
    expect(res.body.hint).toMatch(/cannot be reached/);
  });

  it("never writes the token to its log", () => {
    expect(s.stderr()).not.toContain(TOKEN);
  });
});

describe("a changed hub address", () => {
  it("asks for the token again instead of keeping the saved one for the new address", async () => {
    const file = join(s.configHome, "sorvanta", "config.json");
    expect((await s.request("PUT", "/api/team/config", { serverUrl: hub.url, token: TOKEN })).status).toBe(200);
    const res = await s.request<Answer>("PUT", "/api/team/config", { serverUrl: other.url, token: MASK });
    expect(res.status).toBe(400);
    expect(res.body).toMatchObject({ error: "token needed", hint: expect.stringMatching(/enter your member token for .*again/) });
    expect(JSON.parse(readFileSync(file, "utf8")).team).toEqual({ serverUrl: hub.url, token: TOKEN });
    await proxy({ endpoint: "/team/info", token: MASK });
    expect(other.seen).toEqual([]);

    // The same hub written with a trailing slash keeps the token.
    expect((await s.request("PUT", "/api/team/config", { serverUrl: `${hub.url}/`, token: MASK })).status).toBe(200);
    expect(JSON.parse(readFileSync(file, "utf8")).team.token).toBe(TOKEN);
  });
});
