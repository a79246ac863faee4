import { createServer, type IncomingHttpHeaders, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { ApiError, apiRequest, assetUrl, readFileAsDataUrl, subscribeVaultChanges } from "./api";
import { installFakeServer } from "./fakeServer";

// apiRequest runs against a real HTTP server; relative paths are resolved against it the way
// the web view resolves them against the page's origin.
let server: Server;
let origin = "";
let answer = { status: 200, body: "{}" };
let seenHeaders: IncomingHttpHeaders = {};

beforeAll(async () => {
  server = createServer((req, res) => {
    seenHeaders = req.headers;
    res.writeHead(answer.status, { "Content-Type": "application/json" });
    res.end(answer.body);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

const realFetch = globalThis.fetch;
function useRealServer() {
  vi.stubGlobal("fetch", (path: string, init?: RequestInit) => realFetch(new URL(path, origin), init));
}

afterEach(() => vi.unstubAllGlobals());

describe("apiRequest", () => {
  it.each([
    { name: "hint beats error", status: 400, body: '{"hint":"Pick a project","error":"bad input"}', message: "Pick a project" },
    { name: "empty hint gives error", status: 404, body: '{"hint":"","error":"unknown note"}', message: "unknown note" },
    { name: "empty object gives the status", status: 409, body: "{}", message: "HTTP 409" },
    { name: "non-text hint is ignored", status: 500, body: '{"hint":3,"error":["x"]}', message: "HTTP 500" },
    { name: "a JSON array body gives the status", status: 403, body: "[1]", message: "HTTP 403" },
  ])("fails with ApiError: $name", async ({ status, body, message }) => {
    useRealServer();
    answer = { status, body };
    const failure = await apiRequest("/api/x").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).message).toBe(message);
    expect((failure as ApiError).info).toEqual(JSON.parse(body));
  });

  it.each([
    { name: "2xx with an empty body", status: 200, body: "" },
    { name: "2xx with an HTML page", status: 200, body: "<!doctype html><html></html>" },
    { name: "error status with an HTML page", status: 502, body: "<html>Bad gateway</html>" },
  ])("fails with the parse error: $name", async ({ status, body }) => {
    useRealServer();
    answer = { status, body };
    const failure = await apiRequest("/api/x").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(SyntaxError);
  });

  it("sends the JSON content type on a GET, and the body on other methods", async () => {
    useRealServer();
    answer = { status: 200, body: '{"ok":true}' };
    await expect(apiRequest("/api/today")).resolves.toEqual({ ok: true });
    expect(seenHeaders["content-type"]).toBe("application/json");

    await apiRequest("/api/journal", { method: "POST", body: '{"text":"hi"}', headers: { "content-type": "text/plain" } });
    expect(seenHeaders["content-type"]).toBe("text/plain");
  });

  it("passes a transport failure on unchanged", async () => {
    vi.stubGlobal("fetch", () => Promise.reject(new TypeError("Failed to fetch")));
    await expect(apiRequest("/api/x")).rejects.toThrow("Failed to fetch");
  });
});

describe("subscribeVaultChanges", () => {
  it.each([
    { name: "files are passed on", event: "vault-changed", data: '{"files":["a.md","b.md"]}', calls: [[["a.md", "b.md"]]] },
    { name: "missing files give an empty list", event: "vault-changed", data: "{}", calls: [[[]]] },
    { name: "bad JSON still counts", event: "vault-changed", data: "not json", calls: [[[]]] },
    { name: "JSON null still counts", event: "vault-changed", data: "null", calls: [[[]]] },
    { name: "other event names do not count", event: "message", data: '{"files":["a.md"]}', calls: [] },
    { name: "a similar name does not count", event: "vault-change", data: "{}", calls: [] },
  ])("$name", ({ event, data, calls }) => {
    const server = installFakeServer({});
    const callback = vi.fn();
    const unsubscribe = subscribeVaultChanges(callback);
    expect(server.openStreams().map((s) => s.url)).toEqual(["/api/events"]);
    server.emit(event, data);
    expect(callback.mock.calls).toEqual(calls);
    unsubscribe();
    expect(server.openStreams()).toEqual([]);
  });
});

describe("assetUrl", () => {
  it.each([
    ["p/x.md", "HTTPS://example.com/a.png", "HTTPS://example.com/a.png"],
    ["p/x.md", "http://example.com/a.png", "http://example.com/a.png"],
    ["p/x.md", "data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["p/x.md", "DATA:image/png;base64,AAAA", "DATA:image/png;base64,AAAA"],
    ["proj/notes/x.md", "assets/a b.png", "/api/assets/raw?doc=proj%2Fnotes%2Fx.md&rel=assets%2Fa%20b.png"],
    ["p/x.md", "//evil.example/a.png", "/api/assets/raw?doc=p%2Fx.md&rel=%2F%2Fevil.example%2Fa.png"],
    ["p/x.md", "file:///etc/passwd", "/api/assets/raw?doc=p%2Fx.md&rel=file%3A%2F%2F%2Fetc%2Fpasswd"],
    ["p/图.md", "a&b=c?.png", "/api/assets/raw?doc=p%2F%E5%9B%BE.md&rel=a%26b%3Dc%3F.png"],
    ["p/x.md", "it's (1)!~*.png", "/api/assets/raw?doc=p%2Fx.md&rel=it's%20(1)!~*.png"],
  ])("%s + %s", (doc, link, expected) => {
    expect(assetUrl(doc, link)).toBe(expected);
  });
});

describe("readFileAsDataUrl", () => {
  it("yields a base64 data URL with the file's own type", async () => {
    const file = new Blob([new Uint8Array([137, 80, 78, 71])], { type: "image/png" });
    await expect(readFileAsDataUrl(file)).resolves.toBe("data:image/png;base64,iVBORw==");
  });
});
