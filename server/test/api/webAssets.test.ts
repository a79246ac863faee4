import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

let s: RunningServer;
let secretBeside: string;
beforeAll(async () => {
  const root = tempDir();
  const web = join(root, "web");
  mkdirSync(join(web, "assets"), { recursive: true });
  writeFileSync(join(web, "index.html"), "<!doctype html><title>Sorvanta</title>");
  writeFileSync(join(web, "assets/index-abc123.js"), "console.log(1)");
  writeFileSync(join(web, "icon.svg"), "<svg xmlns='http://www.w3.org/2000/svg'/>");
  secretBeside = "beside-the-web-folder";
  writeFileSync(join(root, "private.txt"), secretBeside);
  s = await startServer({ env: { SORVANTA_WEB_DIR: web } });
});
afterAll(async () => {
  await s.stop();
  removeTempDirs();
});

describe("the web UI", () => {
  it("serves index.html at / without caching", async () => {
    const res = await fetch(s.url);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toMatch(/text\/html/);
    expect(res.headers.get("cache-control")).toBe("no-cache");
    expect(await res.text()).toContain("<title>Sorvanta</title>");
  });

  it("serves hashed assets as immutable and SVG sandboxed", async () => {
    const js = await fetch(new URL("/assets/index-abc123.js", s.url));
    expect(js.headers.get("content-type")).toMatch(/javascript/);
    expect(js.headers.get("cache-control")).toContain("immutable");
    const svg = await fetch(new URL("/icon.svg", s.url));
    expect(svg.headers.get("content-security-policy")).toContain("sandbox");
    expect(svg.headers.get("x-content-type-options")).toBe("nosniff");
  });

  it.each([
    ["/../private.txt", 404],
    ["/..%2fprivate.txt", 404],
    ["/assets/..%2f..%2fprivate.txt", 404],
    ["/%252e%252e%252fprivate.txt", 404],
    ["/..%5cprivate.txt", 404],
    ["/missing.js", 404],
    ["/%E0%A4%A", 400],
  ])("answers %s with %i and JSON", async (path, status) => {
    const res = await s.rawRequest("GET", path, { host: `127.0.0.1:${s.port}` });
    expect(res.status).toBe(status);
    expect(JSON.parse(res.body)).toMatchObject({ error: expect.any(String), hint: expect.any(String) });
    expect(res.body).not.toContain(secretBeside);
  });
});
