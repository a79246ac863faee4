import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serverForFile } from "../helpers/startServer";

const s = serverForFile();

const journalText = () => {
  const dir = join(s.vault, "journal");
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((e) => e.isFile())
    .map((e) => readFileSync(join(e.parentPath, e.name), "utf8"))
    .join("");
};

describe("requests from elsewhere", () => {
  it.each([
    ["a rebinding host name", "evil.example:PORT"],
    ["the right name on another port", "127.0.0.1:1"],
    ["no port", "localhost"],
    ["an empty host", ""],
  ])("refuses a GET with %s as Host", async (_what, host) => {
    const res = await s.rawRequest("GET", "/api/bootstrap", { host: host.replace("PORT", String(s.port)) });
    expect(res.status).toBe(403);
    expect(JSON.parse(res.body)).toMatchObject({ error: expect.any(String), hint: expect.any(String) });
  });

  it.each(["127.0.0.1", "localhost"])("answers Host %s:PORT", async (name) => {
    expect((await s.rawRequest("GET", "/api/bootstrap", { host: `${name}:${s.port}` })).status).toBe(200);
  });

  it.each([
    ["a cross-site text/plain POST", { "content-type": "text/plain" }],
    ["a form POST", { "content-type": "application/x-www-form-urlencoded" }],
    ["a multipart POST", { "content-type": "multipart/form-data; boundary=x" }],
    ["a POST without a type", {}],
    ["a JSON POST from a foreign origin", { "content-type": "application/json", origin: "http://evil.example" }],
    ["a JSON POST from a null origin", { "content-type": "application/json", origin: "null" }],
    ["a JSON POST from our host on another port", { "content-type": "application/json", origin: "http://127.0.0.1:1" }],
  ])("refuses %s and writes nothing", async (_what, headers) => {
    const marker = `marker-${Math.random().toString(36).slice(2)}`;
    const res = await s.rawRequest("POST", "/api/journal", { host: `127.0.0.1:${s.port}`, ...headers }, JSON.stringify({ text: marker }));
    expect(res.status).toBe(403);
    expect(journalText()).not.toContain(marker);
  });

  it("accepts a JSON POST from its own origin", async () => {
    const origin = `http://127.0.0.1:${s.port}`;
    const res = await s.rawRequest(
      "POST",
      "/api/journal",
      { host: `127.0.0.1:${s.port}`, origin, "content-type": "application/json; charset=utf-8" },
      JSON.stringify({ text: "from our page" }),
    );
    expect(res.status).toBe(201);
  });
});

describe("JSON conventions", () => {
  it.each([
    ["an unknown call", "GET", "/api/nothing-here", undefined, 404],
    ["malformed JSON", "POST", "/api/journal", "{not json", 400],
    ["a JSON array body", "POST", "/api/journal", "[1,2]", 400],
    ["a body over the limit", "POST", "/api/journal", JSON.stringify({ text: "x".repeat(2 * 1024 * 1024) }), 413],
  ])("answers %s with JSON {error, hint}", async (_what, method, path, body, status) => {
    const res = await s.request<{ error: string; hint: string }>(method, path, body);
    expect(res.status).toBe(status);
    expect(res.body).toMatchObject({ error: expect.any(String), hint: expect.any(String) });
  });
});

describe("paths from requests", () => {
  it.each([
    "../outside.md",
    "..%2F..%2Fetc%2Fpasswd",
    "%252e%252e%252fetc",
    "..\\..\\etc\\passwd",
    "/etc/passwd",
    "projects/inbox/_index.md\u0000",
  ])("confirm-fresh refuses %j", async (path) => {
    const res = await s.request("POST", "/api/docs/confirm-fresh", { path });
    expect(res.status).toBe(403);
  });

  it.each(["/..%2f..%2f..%2fetc%2fpasswd", "/%2e%2e/%2e%2e/etc/passwd", "/assets/..%5c..%5cpackage.json"])(
    "the web folder does not serve %s",
    async (path) => {
      const res = await s.rawRequest("GET", path, { host: `127.0.0.1:${s.port}` });
      expect(res.status).toBe(404);
      expect(res.body).not.toContain("root:");
    },
  );
});
