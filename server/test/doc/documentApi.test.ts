import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs } from "../helpers/tempDirs";
import { MAP_LIMIT_BYTES } from "../../src/doc/documentRecord";
import { DOC_SAVE_BODY_LIMIT } from "../../src/doc/saveBodyLimit";

interface MindNode {
  data: Record<string, unknown> & { text?: string; md?: string };
  children: MindNode[];
}
interface DocRecord {
  content: string;
  hash: string;
  layout: string;
  readonly: boolean;
  outlineMeta: unknown;
  mindTree: MindNode | null;
  viewState: { folds: Record<string, boolean> };
  warnings: string[];
  docLint: { ok: boolean; issues: { rule: string; msg: string }[] } | null;
  conflict?: boolean;
  draftFile?: string;
}

const sha = (text: string) => createHash("sha256").update(text).digest("hex");

let s: RunningServer;
let notePath: string;
let noteId: string;

beforeAll(async () => {
  s = await startServer();
  const created = await s.request<{ id: string; relPath: string }>("POST", "/api/notes", {
    project: "inbox",
    type: "decision",
    title: "Use SQLite",
    conclusion: "Simpler to ship",
    bullets: ["no server", "one file"],
  });
  noteId = created.body.id;
  notePath = created.body.relPath ?? `projects/inbox/notes/${noteId}.md`;
});
afterAll(async () => {
  await s.stop();
  removeTempDirs();
});

const load = (path: string) => s.request<DocRecord>("GET", `/api/doc?path=${encodeURIComponent(path)}`);
const seed = (rel: string, text: string) => {
  mkdirSync(join(s.vault, rel, ".."), { recursive: true });
  writeFileSync(join(s.vault, rel), text);
};
const onDisk = (rel: string) => readFileSync(join(s.vault, rel), "utf8");

describe("GET /api/doc", () => {
  it("answers a note's record: text, version, map, lint", async () => {
    const res = await load(notePath);
    expect(res.status).toBe(200);
    const doc = res.body;
    expect(doc.content).toBe(onDisk(notePath));
    expect(doc.hash).toBe(sha(doc.content));
    expect(doc).toMatchObject({
      layout: "logicalStructure",
      readonly: false,
      viewState: { folds: {} },
      warnings: [],
      docLint: { ok: true, issues: [] },
    });
    expect(doc.mindTree!.data).toMatchObject({ text: "Use SQLite", kind: "heading" });
    expect(doc.mindTree!.children.map((c) => c.data.text)).toEqual(["Simpler to ship", "no server", "one file"]);
  });

  it("finds a note by id", async () => {
    const res = await s.request<DocRecord>("GET", `/api/doc?id=${noteId}`);
    expect(res.status).toBe(200);
    expect(res.body.content).toBe(onDisk(notePath));
  });

  it("offers no map, only the text, for documents too large or too deeply nested for one", async () => {
    for (const [rel, text] of [
      ["projects/inbox/deep.md", `${"- ".repeat(20_000)}x\n`],
      ["projects/inbox/big.md", "word ".repeat(120_000)],
    ]) {
      seed(rel, text);
      const res = await load(rel);
      expect(res.status).toBe(200);
      expect(res.body).toMatchObject({ content: text, mindTree: null, outlineMeta: null });
      expect(res.body.warnings).toHaveLength(1);
    }
  });

  it.each([
    ["a path that climbs out", "../outside.md", 403],
    ["an absolute path", "/etc/passwd.md", 403],
    ["the git folder", ".git/config.md", 403],
    ["a file that is not markdown", "projects/inbox/assets/x.png", 400],
    ["a missing document", "projects/inbox/notes/none.md", 404],
    ["no path at all", "", 400],
  ])("refuses %s", async (_name, path, status) => {
    const res = await load(path);
    expect(res.status).toBe(status);
    expect((res.body as unknown as { hint: string }).hint).toBeTruthy();
  });

  it("names the root after a journal day and keeps archived and internal documents read-only", async () => {
    seed("journal/2025/2025-12-13.md", "- 09:00 · [inbox] first\n");
    seed("archive/old/_index.md", "# old\n");
    seed(".sorvanta/drafts/x.md", "draft\n");
    const journal = (await load("journal/2025/2025-12-13.md")).body;
    expect(journal.mindTree!.data.text).toBe("2025-12-13");
    expect(journal.readonly).toBe(false);
    expect(journal.docLint).toBeNull();
    for (const rel of ["archive/old/_index.md", ".sorvanta/drafts/x.md"]) {
      const doc = (await load(rel)).body;
      expect(doc.readonly).toBe(true);
      expect(doc.warnings.length).toBe(1);
      const put = await s.request("PUT", "/api/doc", { path: rel, content: "changed\n", baseHash: doc.hash, source: "editor" });
      expect(put.status).toBe(403);
      expect(onDisk(rel)).not.toBe("changed\n");
    }
  });
});

describe("PUT /api/doc", () => {
  it("saves text over the version it was based on", async () => {
    const rel = "projects/inbox/plan.md";
    seed(rel, "# Plan\n\n- a\n");
    const before = (await load(rel)).body;
    const res = await s.request<DocRecord>("PUT", "/api/doc", {
      path: rel,
      content: "# Plan\n\n- a\n- b\n",
      baseHash: before.hash,
      source: "editor",
    });
    expect(res.status).toBe(200);
    expect(res.body).toMatchObject({ conflict: false, content: "# Plan\n\n- a\n- b\n", hash: sha("# Plan\n\n- a\n- b\n") });
    expect(res.body.draftFile).toBeUndefined();
    expect(onDisk(rel)).toBe("# Plan\n\n- a\n- b\n");
  });

  it("saves an edited mind map by changing only that node's line", async () => {
    const rel = "projects/inbox/map.md";
    const text = "---\ntags: [x]\n---\n# Map\n\n* one  \n* two\n\n1) first\n2) second\n";
    seed(rel, text);
    const doc = (await load(rel)).body;
    const tree = structuredClone(doc.mindTree!);
    tree.children[1].data = { ...tree.children[1].data, text: "TWO", md: "TWO" };
    tree.children.push({ data: { text: "细节", md: "细节", rich: false, expand: true }, children: [] });
    const res = await s.request<DocRecord>("PUT", "/api/doc", {
      path: rel,
      mindTree: tree,
      outlineMeta: doc.outlineMeta,
      baseHash: doc.hash,
      source: "mindmap",
    });
    expect(res.status).toBe(200);
    const expected = "---\ntags: [x]\n---\n# Map\n\n* one  \n* TWO\n\n1) first\n2) second\n3) 细节\n";
    expect(res.body).toMatchObject({ conflict: false, content: expected, hash: sha(expected) });
    expect(onDisk(rel)).toBe(expected);
  });

  it("answers an unchanged mind map without writing", async () => {
    const rel = "projects/inbox/same.md";
    seed(rel, "# Same\r\n\r\n- a\r\n- b");
    const doc = (await load(rel)).body;
    const res = await s.request<DocRecord>("PUT", "/api/doc", {
      path: rel,
      mindTree: doc.mindTree,
      outlineMeta: doc.outlineMeta,
      baseHash: doc.hash,
      source: "mindmap",
    });
    expect(res.body).toMatchObject({ conflict: false, hash: doc.hash, content: "# Same\r\n\r\n- a\r\n- b" });
  });

  it("keeps a text save over a changed file in a draft and answers the disk version", async () => {
    const rel = "projects/inbox/conflict.md";
    seed(rel, "# C\n\nbase\n");
    const doc = (await load(rel)).body;
    seed(rel, "# C\n\nchanged by an agent\n");
    const res = await s.request<DocRecord>("PUT", "/api/doc", {
      path: rel,
      content: "# C\n\nmy edit\n",
      baseHash: doc.hash,
      source: "editor",
    });
    expect(res.status).toBe(200);
    expect(res.body.conflict).toBe(true);
    expect(res.body.content).toBe("# C\n\nchanged by an agent\n");
    expect(res.body.hash).toBe(sha("# C\n\nchanged by an agent\n"));
    expect(res.body.draftFile).toMatch(/^\.sorvanta\/drafts\/projects--inbox--conflict\.draft-\d{8}-\d{6}\.md$/);
    expect(onDisk(res.body.draftFile!)).toBe("# C\n\nmy edit\n");
    expect(res.body.warnings[0]).toContain(res.body.draftFile);
    expect(onDisk(rel)).toBe("# C\n\nchanged by an agent\n");
  });

  it("keeps a mind-map save over a changed file in a draft, as markdown", async () => {
    const rel = "projects/inbox/treeconflict.md";
    seed(rel, "# T\n\n- a\n");
    const doc = (await load(rel)).body;
    seed(rel, "# T\n\n- a\n- from elsewhere\n");
    const tree = structuredClone(doc.mindTree!);
    tree.children[0].data = { ...tree.children[0].data, text: "A!", md: "A!" };
    const res = await s.request<DocRecord>("PUT", "/api/doc", {
      path: rel,
      mindTree: tree,
      outlineMeta: doc.outlineMeta,
      baseHash: doc.hash,
      source: "mindmap",
    });
    expect(res.body.conflict).toBe(true);
    expect(onDisk(res.body.draftFile!)).toBe("# T\n\n- A!\n");
    expect(res.body.mindTree!.children.map((c) => c.data.text)).toEqual(["a", "from elsewhere"]);
    expect(onDisk(rel)).toBe("# T\n\n- a\n- from elsewhere\n");
  });

  it("tells that a renamed map centre of a document without a top heading was not saved", async () => {
    const rel = "journal/2025/2025-12-14.md";
    seed(rel, "- 09:00 · [inbox] first\n");
    const doc = (await load(rel)).body;
    const tree = structuredClone(doc.mindTree!);
    tree.data = { ...tree.data, text: "Renamed", md: "Renamed" };
    const res = await s.request<DocRecord>("PUT", "/api/doc", {
      path: rel,
      mindTree: tree,
      outlineMeta: doc.outlineMeta,
      baseHash: doc.hash,
      source: "mindmap",
    });
    expect(res.body.conflict).toBe(false);
    expect(res.body.warnings[0]).toContain("not saved");
    expect(onDisk(rel)).toBe("- 09:00 · [inbox] first\n");
  });

  it("applies a save that left before the answer to the same view's previous save from that pane", async () => {
    const rel = "projects/inbox/overlap.md";
    const viewId = "view-overlap-0001";
    seed(rel, "# O\n\n- target\n- other\n");
    const doc = (await load(rel)).body;
    const withChildren = (...mds: string[]) => {
      const tree = structuredClone(doc.mindTree!);
      tree.children[0].children = mds.map((md) => ({ data: { text: "image", md, rich: true, kind: "item", expand: true }, children: [] }));
      return tree;
    };
    const save = (tree: MindNode) =>
      s.request<DocRecord>("PUT", "/api/doc", {
        path: rel,
        mindTree: tree,
        outlineMeta: doc.outlineMeta,
        baseHash: doc.hash,
        source: "mindmap",
        viewId,
      });
    const first = await save(withChildren("![image](a.png)"));
    const second = await save(withChildren("![image](a.png)", "![image](b.png)"));
    expect([first.body.conflict, second.body.conflict]).toEqual([false, false]);
    expect(onDisk(rel)).toBe("# O\n\n- target\n  - ![image](a.png)\n  - ![image](b.png)\n- other\n");

    const text = (await load(rel)).body;
    const typed = (extra: string) =>
      s.request<DocRecord>("PUT", "/api/doc", {
        path: rel,
        content: `${text.content}${extra}`,
        baseHash: text.hash,
        source: "editor",
        viewId,
      });
    expect((await typed("x\n")).body.conflict).toBe(false);
    expect((await typed("xy\n")).body.conflict).toBe(false);
    expect(onDisk(rel)).toBe(`${text.content}xy\n`);
    // A map save based on a version the text editor has moved on from is a real conflict.
    const late = await save(withChildren("![image](c.png)"));
    expect(late.body.conflict).toBe(true);
  });

  it("keeps two views of one document from overwriting each other: the later save on the old base goes to a draft", async () => {
    const rel = "projects/inbox/two-views.md";
    seed(rel, "# W\n\n- a\n");
    const base = (await load(rel)).body;
    const put = (content: string, viewId?: string) =>
      s.request<DocRecord>("PUT", "/api/doc", { path: rel, content, baseHash: base.hash, source: "editor", ...(viewId ? { viewId } : {}) });
    const mine = "# W\n\n- a\n- from the window\n";
    expect((await put(mine, "window-0000-0001")).body.conflict).toBe(false);

    for (const [other, text] of [
      ["browser-tab-0002", "# W\n\n- a\n- from a tab\n"],
      [undefined, "# W\n\n- a\n- from an older page\n"],
    ]) {
      const res = await put(text!, other);
      expect(res.body).toMatchObject({ conflict: true, content: mine });
      expect(onDisk(res.body.draftFile!)).toBe(text);
      expect(onDisk(rel)).toBe(mine);
    }

    // The window's own next save, sent before the answer to its first, holds that change already.
    const more = `${mine}- and more\n`;
    expect((await put(more, "window-0000-0001")).body.conflict).toBe(false);
    expect(onDisk(rel)).toBe(more);
  });

  it("treats a save of the text already on disk as no conflict", async () => {
    const rel = "projects/inbox/echo.md";
    seed(rel, "v1\n");
    const doc = (await load(rel)).body;
    seed(rel, "v2\n");
    const res = await s.request<DocRecord>("PUT", "/api/doc", { path: rel, content: "v2\n", baseHash: doc.hash, source: "editor" });
    expect(res.body).toMatchObject({ conflict: false, content: "v2\n" });
    expect(res.body.draftFile).toBeUndefined();
  });

  it.each([
    ["no baseHash", { content: "x" }, 400],
    ["neither text nor map", { baseHash: "x" }, 400],
    [
      "a damaged outline record",
      { baseHash: "x", mindTree: { data: {}, children: [] }, outlineMeta: { format: 1, source: "x", title: "t", baseHash: "0" } },
      400,
    ],
    ["a map that is not a tree", { baseHash: "x", mindTree: { data: {}, children: "no" }, outlineMeta: null }, 400],
    ["a strange layout", { baseHash: "x", content: "x", layout: "<script>" }, 400],
  ])("refuses %s", async (_name, body, status) => {
    seed("projects/inbox/bad.md", "keep\n");
    const res = await s.request("PUT", "/api/doc", { path: "projects/inbox/bad.md", ...body });
    expect(res.status).toBe(status);
    expect(onDisk("projects/inbox/bad.md")).toBe("keep\n");
  });

  it("stores the layout and the folds with the document, outside its text", async () => {
    const rel = "projects/inbox/view.md";
    seed(rel, "# V\n\n- a\n  - b\n");
    const doc = (await load(rel)).body;
    const put = await s.request<DocRecord>("PUT", "/api/doc", {
      path: rel,
      content: doc.content,
      layout: "mindMap",
      baseHash: doc.hash,
      source: "editor",
    });
    expect(put.body.layout).toBe("mindMap");
    const folds = { "V\u0000a": false, V: true };
    const vs = await s.request("PUT", "/api/doc/view-state", { path: rel, viewState: { folds } });
    expect(vs.status).toBe(200);
    const again = (await load(rel)).body;
    expect(again).toMatchObject({ layout: "mindMap", viewState: { folds }, hash: doc.hash });
    expect(again.mindTree!.children[0].data.expand).toBe(false);
    expect(onDisk(rel)).toBe("# V\n\n- a\n  - b\n");
    expect((await s.request("PUT", "/api/doc/view-state", { path: rel, viewState: "no" })).status).toBe(400);
  });
});

/** Real API documentation (the server framework's own pages), its first lines up to `bytes`. */
function realMarkdown(bytes: number): string {
  const dir = fileURLToPath(new URL("../../../node_modules/fastify/docs", import.meta.url));
  const names = readdirSync(dir, { recursive: true, encoding: "utf8" })
    .filter((n) => n.endsWith(".md"))
    .sort();
  let text = "";
  let size = 0;
  for (const name of names) {
    for (const line of readFileSync(join(dir, name), "utf8").split(/(?<=\n)/)) {
      size += Buffer.byteLength(line);
      if (size > bytes) return text;
      text += line;
    }
  }
  return text;
}

describe("map saves of large documents", () => {
  // Parsing half a megabyte of markdown takes seconds on a loaded machine, twice per save.
  const SLOW_MS = 240_000;

  it(
    "saves a map edit of a real document at the map's size limit",
    async () => {
      const rel = "projects/inbox/reference.md";
      const text = realMarkdown(MAP_LIMIT_BYTES);
      expect(Buffer.byteLength(text)).toBeGreaterThan(MAP_LIMIT_BYTES - 1024);
      seed(rel, text);
      const doc = (await load(rel)).body;
      expect(doc.mindTree).not.toBeNull();
      const tree = structuredClone(doc.mindTree!);
      tree.children.push({
        data: { text: "Saved from the map", md: "Saved from the map", rich: false, kind: "item", expand: true },
        children: [],
      });
      const body = { path: rel, mindTree: tree, outlineMeta: doc.outlineMeta, baseHash: doc.hash, source: "mindmap" };
      // Tree, node markdown and the outline's copy of the text: far more than the text alone.
      expect(Buffer.byteLength(JSON.stringify(body))).toBeGreaterThan(2 * MAP_LIMIT_BYTES);
      const res = await s.request<DocRecord>("PUT", "/api/doc", body);
      expect(res.status).toBe(200);
      expect(res.body.conflict).toBe(false);
      expect(onDisk(rel).startsWith(text.trimEnd())).toBe(true);
      expect(onDisk(rel)).toMatch(/\n- Saved from the map\n$/);
    },
    SLOW_MS,
  );

  it(
    "refuses a save larger than any map-sized document needs with 413 and says what to do",
    async () => {
      const rel = "projects/inbox/huge.md";
      seed(rel, "# H\n");
      const res = await s.request<{ hint: string }>("PUT", "/api/doc", {
        path: rel,
        content: "x".repeat(DOC_SAVE_BODY_LIMIT + 1024),
        baseHash: "x",
        source: "editor",
      });
      expect(res.status).toBe(413);
      expect(res.body.hint).toMatch(/as text/);
      expect(onDisk(rel)).toBe("# H\n");
    },
    SLOW_MS,
  );
});

describe("note lint", () => {
  it("reports a long title, too many key points and a broken note link", async () => {
    const doc = (await load(notePath)).body;
    const text = doc.content
      .replace("# Use SQLite", `# ${"T".repeat(70)}`)
      .replace("- one file\n", "- one file\n- 3\n- 4\n- 5\n- 6 [[20990101-abcdef]]\n");
    const res = await s.request<DocRecord>("PUT", "/api/doc", { path: notePath, content: text, baseHash: doc.hash, source: "editor" });
    expect(res.body.docLint!.ok).toBe(false);
    expect(res.body.docLint!.issues.map((i) => i.rule).sort()).toEqual(["2", "4", "5"]);
    expect(res.body.docLint!.issues.find((i) => i.rule === "5")!.msg).toContain("20990101-abcdef");
  });
});

describe("GET /api/autocomplete", () => {
  it("suggests notes by title and id with the link to insert", async () => {
    const byTitle = await s.request<Array<Record<string, string>>>("GET", "/api/autocomplete?q=sqlite");
    expect(byTitle.body[0]).toEqual({ id: noteId, title: "Use SQLite", project: "inbox", insertText: `[[${noteId}]]` });
    const byId = await s.request<Array<Record<string, string>>>("GET", `/api/autocomplete?q=${noteId.slice(0, 10)}`);
    expect(byId.body.map((x) => x.id)).toContain(noteId);
    const none = await s.request<unknown[]>("GET", "/api/autocomplete?q=zzzz-nothing");
    expect(none.body).toEqual([]);
    const empty = await s.request<unknown[]>("GET", "/api/autocomplete?q=");
    expect(empty.body.length).toBeGreaterThan(0);
  });
});

describe("drafts", () => {
  it("never overwrites an earlier draft of the same second", async () => {
    const rel = "projects/inbox/twice.md";
    seed(rel, "a\n");
    const doc = (await load(rel)).body;
    seed(rel, "b\n");
    const [one, two] = await Promise.all([
      s.request<DocRecord>("PUT", "/api/doc", { path: rel, content: "mine 1\n", baseHash: doc.hash, source: "editor" }),
      s.request<DocRecord>("PUT", "/api/doc", { path: rel, content: "mine 2\n", baseHash: doc.hash, source: "editor" }),
    ]);
    expect(one.body.draftFile).not.toBe(two.body.draftFile);
    expect([onDisk(one.body.draftFile!), onDisk(two.body.draftFile!)].sort()).toEqual(["mine 1\n", "mine 2\n"]);
    expect(existsSync(join(s.vault, rel))).toBe(true);
  });
});
