import { mkdirSync, readdirSync, readFileSync, symlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs } from "../helpers/tempDirs";

interface Pasted {
  path: string;
  markdown: string;
  assetPath: string;
  deduplicated: boolean;
  warnings: string[];
}

const PNG = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Buffer.from("png body")]);
const IMAGES: [string, Buffer, string][] = [
  ["PNG", PNG, "png"],
  ["JPEG", Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.from("jpeg body")]), "jpg"],
  ["GIF", Buffer.from("GIF89a gif body"), "gif"],
  ["WebP", Buffer.concat([Buffer.from("RIFF"), Buffer.from([1, 0, 0, 0]), Buffer.from("WEBPVP8 ")]), "webp"],
];
const dataUrl = (bytes: Buffer, type = "image/png") => `data:${type};base64,${bytes.toString("base64")}`;

let s: RunningServer;
beforeAll(async () => {
  s = await startServer();
  mkdirSync(join(s.vault, "projects/inbox/notes"), { recursive: true });
  writeFileSync(join(s.vault, "projects/inbox/notes/n.md"), "# N\n");
});
afterAll(async () => {
  await s.stop();
  removeTempDirs();
});

const paste = (target: string, url: string) => s.request<Pasted>("POST", "/api/assets/paste", { target_path: target, data_url: url });
const raw = (doc: string, rel: string) =>
  fetch(new URL(`/api/assets/raw?doc=${encodeURIComponent(doc)}&rel=${encodeURIComponent(rel)}`, s.url));

describe("POST /api/assets/paste", () => {
  it.each(IMAGES)("stores a %s in the document's project and answers its reference", async (_name, bytes, ext) => {
    const res = await paste("projects/inbox/notes/n.md", dataUrl(bytes, `image/${ext === "jpg" ? "jpeg" : ext}`));
    expect(res.status).toBe(200);
    expect(res.body.assetPath).toMatch(new RegExp(`^projects/inbox/assets/[0-9a-f]{20}\\.${ext}$`));
    expect(res.body.path).toBe(`../assets/${res.body.assetPath.split("/").pop()}`);
    expect(res.body.markdown).toBe(`![image](${res.body.path})`);
    expect(res.body.warnings).toEqual([]);
    expect(readFileSync(join(s.vault, res.body.assetPath)).equals(bytes)).toBe(true);
  });

  it("stores an identical image once", async () => {
    const bytes = Buffer.concat([PNG, Buffer.from("once")]);
    const first = await paste("projects/inbox/notes/n.md", dataUrl(bytes));
    const second = await paste("projects/inbox/notes/n.md", dataUrl(bytes));
    expect(second.body.assetPath).toBe(first.body.assetPath);
    expect([first.body.deduplicated, second.body.deduplicated]).toEqual([false, true]);
    const name = first.body.assetPath.split("/").pop()!;
    expect(readdirSync(join(s.vault, "projects/inbox/assets")).filter((f) => f === name)).toHaveLength(1);
  });

  it("trusts the bytes over the claimed type, and says so", async () => {
    const res = await paste("projects/inbox/notes/n.md", dataUrl(IMAGES[2][1], "image/png"));
    expect(res.body.assetPath).toMatch(/\.gif$/);
    expect(res.body.warnings[0]).toContain("GIF");
  });

  it("puts images of documents outside a project into the inbox, referenced from the document", async () => {
    const res = await paste("journal/2025/2025-12-13.md", dataUrl(PNG));
    expect(res.body.path).toBe(`../../${res.body.assetPath}`);
  });

  it.each([
    ["text posing as a PNG", dataUrl(Buffer.from("hello, not an image")), 400],
    ["a PDF", dataUrl(Buffer.from("%PDF-1.7 ..."), "image/png"), 400],
    ["an SVG (script can hide in it)", dataUrl(Buffer.from("<svg xmlns='http://www.w3.org/2000/svg'/>"), "image/svg+xml"), 400],
    ["a data URL without base64", "data:image/png,plain", 400],
    ["something that is not a data URL", "https://example.com/a.png", 400],
  ])("refuses %s", async (_name, url, status) => {
    const res = await paste("projects/inbox/notes/n.md", url);
    expect(res.status).toBe(status);
  });

  it("refuses an image over the size limit with 413", async () => {
    const big = Buffer.concat([PNG, Buffer.alloc(10 * 1024 * 1024 + 1)]);
    const res = await paste("projects/inbox/notes/n.md", dataUrl(big));
    expect(res.status).toBe(413);
    expect((res.body as unknown as { hint: string }).hint).toMatch(/MB/);
  });

  it.each([
    ["outside the vault", "../elsewhere.md", 403],
    ["in an archived project", "archive/old/notes/x.md", 403],
    ["not a document", "projects/inbox/notes/n.txt", 400],
  ])("refuses a target %s", async (_name, target, status) => {
    expect((await paste(target, dataUrl(PNG))).status).toBe(status);
  });
});

describe("GET /api/assets/raw", () => {
  it("serves a pasted image as referenced from its document, never sniffed", async () => {
    const pasted = (await paste("projects/inbox/notes/n.md", dataUrl(PNG))).body;
    const res = await raw("projects/inbox/notes/n.md", pasted.path);
    expect(res.status).toBe(200);
    expect(res.headers.get("content-type")).toBe("image/png");
    expect(res.headers.get("x-content-type-options")).toBe("nosniff");
    expect(Buffer.from(await res.arrayBuffer()).equals(PNG)).toBe(true);
  });

  it("reads references the way markdown writes them", async () => {
    mkdirSync(join(s.vault, "projects/inbox/notes/pics"), { recursive: true });
    writeFileSync(join(s.vault, "projects/inbox/notes/pics/a b.png"), PNG);
    for (const ref of ["pics/a b.png", "pics/a%20b.png", "<pics/a b.png>", './pics/a%20b.png "a title"']) {
      const res = await raw("projects/inbox/notes/n.md", ref);
      expect(res.status, ref).toBe(200);
    }
  });

  it("serves SVG with a policy that forbids script", async () => {
    writeFileSync(join(s.vault, "projects/inbox/notes/x.svg"), "<svg xmlns='http://www.w3.org/2000/svg'><script>alert(1)</script></svg>");
    const res = await raw("projects/inbox/notes/n.md", "x.svg");
    expect(res.headers.get("content-type")).toBe("image/svg+xml");
    expect(res.headers.get("content-security-policy")).toContain("sandbox");
    expect(res.headers.get("content-security-policy")).toContain("default-src 'none'");
  });

  it.each([
    ["a reference that climbs out of the vault", "projects/inbox/notes/n.md", "../../../../etc/passwd", 403],
    ["an encoded climb", "projects/inbox/notes/n.md", "..%2F..%2F..%2F..%2Fetc%2Fpasswd", 403],
    ["an absolute path", "projects/inbox/notes/n.md", "/etc/passwd", 403],
    ["a file URL", "projects/inbox/notes/n.md", "file:///etc/passwd", 403],
    ["a protocol-relative URL", "projects/inbox/notes/n.md", "//example.com/a.png", 403],
    ["the git folder", "n.md", ".git/config", 403],
    ["a document outside the vault", "../x.md", "a.png", 403],
    ["a symlink that leads out", "projects/inbox/notes/n.md", "out/passwd", 403],
    ["a missing file", "projects/inbox/notes/n.md", "none.png", 404],
    ["a folder", "projects/inbox/notes/n.md", "pics", 404],
  ])("refuses %s", async (_name, doc, rel, status) => {
    try {
      symlinkSync("/etc", join(s.vault, "projects/inbox/notes/out"));
    } catch {
      // made by an earlier case
    }
    const res = await raw(doc, rel);
    expect(res.status).toBe(status);
    expect(res.headers.get("content-type")).toMatch(/application\/json/);
  });
});
