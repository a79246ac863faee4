// The document view in a real Chromium against the real server on a temporary vault: typing,
// canvas editing, images, diagrams, spotlight, export and outside edits. Most flows use a small
// harness page that mounts the document view alone (served by the server as its web UI); the
// last one opens a note through the real app frame.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser } from "./support/browser";
import { repoRoot, webIndex } from "./support/paths";
import { sorvantaCli } from "./support/sorvantaCli";
import { startServer, type RunningServer } from "./support/startServer";

const FLOW_MS = 60_000;
// Two valid 2×2 PNGs of different colours, so the server stores both.
const PNG_A = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGNQTX4NRAwQCgAligXNFnxqAgAAAABJRU5ErkJggg==";
const PNG_B = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGOw2PsDiBggFAAy+ge1loxc5wAAAABJRU5ErkJggg==";

let server: RunningServer;
let browser: Browser;
let harnessDir = "";

interface CreatedNote {
  id: string;
  relPath: string;
}

async function until<T>(probe: () => T | Promise<T>, what: string, ms = 15_000): Promise<NonNullable<T>> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value as NonNullable<T>;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const vaultFile = (rel: string) => readFileSync(join(server.vault, rel), "utf8");

async function newNote(title: string, ...points: string[]): Promise<CreatedNote> {
  const args = ["note", "add", "--type", "decision", "--title", title, "--conclusion", "We ship it", "--project", "inbox"];
  for (const point of points) args.push("--point", point);
  return JSON.parse(await sorvantaCli(server.vault, ...args)) as CreatedNote;
}

async function openDoc(docPath: string, noteId?: string, prepare?: (context: BrowserContext) => Promise<unknown>): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.url });
  await prepare?.(context);
  const page = await context.newPage();
  const query = new URLSearchParams({ doc: docPath, ...(noteId ? { note: noteId } : {}) });
  await page.goto(`${server.url}?${query}`);
  await until(
    () =>
      page
        .getByTestId("md-editor")
        .inputValue()
        .then((v) => v.length > 0),
    "the document text",
  );
  await until(() => page.locator(".sv-mindmap-canvas .smm-node").count(), "the map");
  return page;
}

const mdText = (page: Page) => page.getByTestId("md-editor").inputValue();
const mapNode = (page: Page, text: string) => page.locator(".sv-mindmap-canvas .smm-node", { hasText: text }).first();

async function hoverCanvas(page: Page) {
  const box = await page.getByTestId("mindmap-canvas").boundingBox();
  if (box) await page.mouse.move(box.x + box.width - 20, box.y + box.height - 20);
}

/** Clicks empty canvas, leaving no node selected and the pointer over the map. */
async function clearSelection(page: Page) {
  const box = await page.getByTestId("mindmap-canvas").boundingBox();
  if (box) await page.mouse.click(box.x + box.width - 20, box.y + box.height - 20);
}

beforeAll(async () => {
  harnessDir = mkdtempSync(join(tmpdir(), "sorvanta-doc-harness-"));
  execFileSync(process.execPath, [join(repoRoot, "web/editor/harness/buildHarness.mjs"), harnessDir], {
    cwd: repoRoot,
    env: { ...process.env, NODE_ENV: "production" },
    stdio: "pipe",
  });
  const previous = process.env.SORVANTA_WEB_DIR;
  process.env.SORVANTA_WEB_DIR = harnessDir;
  try {
    server = await startServer();
  } finally {
    if (previous === undefined) delete process.env.SORVANTA_WEB_DIR;
    else process.env.SORVANTA_WEB_DIR = previous;
  }
  // Everything below needs the server's document calls; say so plainly when they are missing.
  const probe = await newNote("Probe");
  const answer = await fetch(`${server.url}api/doc?path=${encodeURIComponent(probe.relPath)}`, {
    headers: { "Content-Type": "application/json" },
  });
  const body = await answer.text();
  if (!answer.ok || !body.includes('"hash"')) {
    throw new Error(
      `precondition: the server does not serve GET /api/doc yet (HTTP ${answer.status}: ${body.slice(0, 200)}). ` +
        "These browser tests need the document endpoints (GET/PUT /api/doc, POST /api/assets/paste, GET /api/assets/raw).",
    );
  }
  browser = await launchBrowser();
}, 240_000);

afterAll(async () => {
  await browser?.close();
  await server?.remove();
  if (harnessDir) rmSync(harnessDir, { recursive: true, force: true });
});

describe("text and canvas editing", () => {
  it(
    "saves typed text to the file on disk",
    async () => {
      const note = await newNote("Typing", "first point");
      const page = await openDoc(note.relPath, note.id);
      const editor = page.getByTestId("md-editor");
      await editor.click();
      await page.keyboard.press("Control+End");
      await page.keyboard.type("\n- typed in the browser");
      await until(() => vaultFile(note.relPath).includes("- typed in the browser"), "the typed line on disk");
      await until(() => mapNode(page, "typed in the browser").count(), "the typed line on the map");
      await until(async () => (await page.locator(".sv-save-pill").textContent()) === "Saved", "the Saved pill");
      await page.context().close();
    },
    FLOW_MS,
  );

  it(
    "inserts 细节 under a point with Tab and New point from the toolbar; the markdown follows",
    async () => {
      const note = await newNote("Keys", "alpha point", "beta point");
      const page = await openDoc(note.relPath, note.id);
      await mapNode(page, "alpha point").click();
      await page.keyboard.press("Tab");
      await until(() => mapNode(page, "细节").count(), "the 细节 node");
      await page.keyboard.press("Escape");
      await until(async () => (await mdText(page)).includes("细节") && vaultFile(note.relPath).includes("细节"), "细节 in the markdown");

      await clearSelection(page);
      await page.getByRole("button", { name: "+ Child (Tab)" }).click();
      await until(() => mapNode(page, "New point").count(), "the New point node");
      await until(async () => (await mdText(page)).includes("New point"), "New point in the markdown");
      await until(() => vaultFile(note.relPath).includes("New point"), "New point on disk");
      await page.context().close();
    },
    FLOW_MS,
  );
});

describe("images", () => {
  it(
    "pastes an image into the map under the root and into the text at the caret",
    async () => {
      const note = await newNote("Paste", "only point");
      const page = await openDoc(note.relPath, note.id);
      const imagesBefore = (vaultFile(note.relPath).match(/!\[/g) ?? []).length;

      await clearSelection(page);
      await page.evaluate(async (b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        await navigator.clipboard.write([new ClipboardItem({ "image/png": new Blob([bytes], { type: "image/png" }) })]);
      }, PNG_A);
      await hoverCanvas(page);
      await page.keyboard.press("Control+V");
      await until(() => page.locator(".sv-mindmap-canvas img.sv-mind-img").count(), "the image node");
      await until(() => (vaultFile(note.relPath).match(/!\[/g) ?? []).length === imagesBefore + 1, "the image in the file");

      const editor = page.getByTestId("md-editor");
      await editor.click();
      await page.keyboard.press("Control+End");
      await page.keyboard.type("\nbefore ");
      await page.evaluate((b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const data = new DataTransfer();
        data.items.add(new File([bytes], "shot.png", { type: "image/png" }));
        const area = document.querySelector('[data-testid="md-editor"]') as HTMLTextAreaElement;
        area.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
      }, PNG_B);
      await until(async () => /before !\[[^\]]*\]\([^)]+\)/.test(await mdText(page)), "the image markdown at the caret");
      await until(() => (vaultFile(note.relPath).match(/!\[/g) ?? []).length === imagesBefore + 2, "both images on disk");
      await page.context().close();
    },
    FLOW_MS,
  );

  it(
    "drops two images and a text file onto a node: two image children, in order",
    async () => {
      const note = await newNote("Drop", "target point", "other point");
      const page = await openDoc(note.relPath, note.id);
      await mapNode(page, "target point").click();
      const nodesBefore = await page.locator(".sv-mindmap-canvas .smm-node").count();
      await page.evaluate(
        ([a, b]) => {
          const file = (b64: string, name: string) =>
            new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name, { type: "image/png" });
          const data = new DataTransfer();
          data.items.add(file(a, "one.png"));
          data.items.add(new File(["just text"], "notes.txt", { type: "text/plain" }));
          data.items.add(file(b, "two.png"));
          const canvas = document.querySelector('[data-testid="mindmap-canvas"]') as HTMLElement;
          canvas.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
        },
        [PNG_A, PNG_B],
      );
      await until(async () => (await page.locator(".sv-mindmap-canvas .smm-node").count()) === nodesBefore + 2, "two new nodes");
      const file = await until(() => {
        const text = vaultFile(note.relPath);
        return (text.match(/!\[/g) ?? []).length === 2 ? text : "";
      }, "two images in the file");
      expect(file).not.toContain("notes.txt");
      expect(file.indexOf("target point")).toBeLessThan(file.indexOf("!["));
      expect(file.indexOf("![")).toBeLessThan(file.indexOf("other point"));
      await page.context().close();
    },
    FLOW_MS,
  );
});

describe("diagrams, spotlight and export", () => {
  const DIAGRAM_DOC = "projects/inbox/diagrams.md";
  const diagramDoc = ["# Diagrams", "", "- flow", "", "  ```mermaid", "  graph TD", "  A-->B", "  ```", "", "- closing point", ""].join(
    "\n",
  );

  it(
    "renders a diagram and saves only its block from the dialog",
    async () => {
      writeFileSync(join(server.vault, DIAGRAM_DOC), diagramDoc);
      const page = await openDoc(DIAGRAM_DOC);
      await until(() => page.locator(".sv-mermaid-box svg").count(), "the rendered diagram");
      await page.locator(".sv-mermaid-box").first().click();
      const input = page.getByTestId("mermaid-modal-input");
      await input.fill("graph LR\nX-->Y");
      await until(() => page.locator(".sv-mermaid-preview svg").count(), "the preview");
      await page.getByTestId("mermaid-modal-save").click();
      await until(() => vaultFile(DIAGRAM_DOC).includes("X-->Y"), "the new block on disk");
      const saved = vaultFile(DIAGRAM_DOC);
      expect(saved).not.toContain("A-->B");
      expect(saved).toContain("- flow");
      expect(saved).toContain("- closing point");
      expect(saved.startsWith("# Diagrams\n")).toBe(true);
      expect(await page.getByTestId("mermaid-modal").count()).toBe(0);
      await page.context().close();
    },
    FLOW_MS,
  );

  it(
    "opens a 1,000-point document with its deep level folded and keeps those folds",
    async () => {
      const rel = "projects/inbox/big-outline.md";
      const lines = ["# Big outline", ""];
      for (let s = 0; s < 10; s += 1) {
        lines.push(`## Section ${s}`, "");
        for (let p = 0; p < 10; p += 1) {
          lines.push(`- Point ${s}.${p}`);
          for (let d = 0; d < 9; d += 1) lines.push(`  - Detail ${s}.${p}.${d}`);
        }
        lines.push("");
      }
      writeFileSync(join(server.vault, rel), lines.join("\n"));
      const page = await openDoc(rel);
      const canvas = page.getByTestId("mindmap-canvas");
      await until(async () => (await canvas.getAttribute("aria-busy")) === "false", "the drawn map");
      // Title, sections and points show (111 nodes); the 900 details wait behind folded points.
      expect(await page.locator(".sv-mindmap-canvas .smm-node").count()).toBe(111);
      expect(await mapNode(page, "Point 9.9").count()).toBe(1);
      expect(await mapNode(page, "Detail 0.0.0").count()).toBe(0);
      // The folds are the document's view state: the next opening gets them from the server.
      const record = await until(async () => {
        const answer = await fetch(`${server.url}api/doc?path=${encodeURIComponent(rel)}`);
        const doc = (await answer.json()) as { mindTree: { children: { children: { data: { expand?: boolean } }[] }[] } };
        return doc.mindTree.children[9].children[9].data.expand === false ? doc : null;
      }, "the folds in the saved view state");
      expect(record.mindTree.children[0].children.every((point) => point.data.expand === false)).toBe(true);
      await page.context().close();
    },
    FLOW_MS,
  );

  it(
    "draws a 4,000-point list only around the view, brings in more as the view moves, exports it all",
    async () => {
      const rel = "projects/inbox/long-list.md";
      const lines = ["# Long list", ""];
      for (let i = 1; i <= 4000; i += 1) lines.push(`- Item ${i}`);
      writeFileSync(join(server.vault, rel), `${lines.join("\n")}\n`);
      const page = await openDoc(rel);
      const canvas = page.getByTestId("mindmap-canvas");
      await until(async () => (await canvas.getAttribute("aria-busy")) === "false", "the drawn map");
      // The items drawn, and the lines: one to each drawn item, and past each edge of the view the
      // one to the nearest item beyond it.
      const drawn = () =>
        page.evaluate(() => {
          const items = Array.from(document.querySelectorAll(".sv-mindmap-canvas .smm-node"))
            .map((node) => /Item (\d+)/.exec(node.textContent ?? "")?.[1])
            .filter((n) => n !== undefined)
            .map(Number);
          const lines = document.querySelectorAll(".sv-mindmap-canvas .smm-line-container path").length;
          return { items, lines, last: Math.max(...items) };
        });
      const first = await drawn();
      expect(first.items.length).toBeGreaterThan(5);
      expect(first.items.length).toBeLessThan(100);
      expect(first.lines).toBeGreaterThanOrEqual(first.items.length);
      expect(first.lines).toBeLessThanOrEqual(first.items.length + 8);

      const box = await canvas.boundingBox();
      if (!box) throw new Error("no canvas");
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      for (let i = 0; i < 6; i += 1) await page.mouse.wheel(0, 300);
      const moved = await until(async () => {
        const now = await drawn();
        return now.last > first.last && (await canvas.getAttribute("aria-busy")) === "false" ? now : null;
      }, "items further down the list");
      expect(moved.lines).toBeGreaterThanOrEqual(moved.items.length);
      expect(moved.lines).toBeLessThanOrEqual(moved.items.length + 8);

      const [download] = await Promise.all([page.waitForEvent("download"), page.getByTestId("btn-export-svg").click()]);
      const svg = readFileSync(await download.path(), "utf8");
      const lineGroup = /<g[^>]*class="smm-line-container"[^>]*>([\s\S]*?)<\/g>/.exec(svg)?.[1] ?? "";
      expect(lineGroup.match(/<path/g)?.length).toBe(4000);
      expect(svg).toContain("Item 1<");
      expect(svg).toContain("Item 4000<");
      await page.context().close();
    },
    FLOW_MS,
  );

  it(
    "shows the spotlight display while presenting and removes it on Exit",
    async () => {
      const note = await newNote("Present", "one", "two");
      const page = await openDoc(note.relPath, note.id);
      const nodesBefore = await page.locator(".sv-mindmap-canvas .smm-node").count();
      await page.getByTestId("btn-spotlight").click();
      const hud = page.getByTestId("present-hud");
      await hud.waitFor();
      await until(async () => /^← PrevSpotlight 1 \/ \d+Next →Exit$/.test((await hud.textContent()) ?? ""), "step 1");
      // The lit box sits on the first step's node (the root), inside the map pane.
      const lit = page.locator('[data-testid="mindmap-canvas"] div[style*="box-shadow"]');
      const root = mapNode(page, "Present");
      await until(async () => {
        const [a, b] = [await lit.boundingBox(), await root.boundingBox()];
        return a && b && a.x <= b.x && a.y <= b.y && a.x + a.width >= b.x + b.width && a.y + a.height >= b.y + b.height;
      }, "the highlight around the root");
      await page.getByRole("button", { name: "Next →" }).click();
      await until(async () => ((await hud.textContent()) ?? "").includes("Spotlight 2 /"), "step 2");
      await page.getByTestId("present-exit").click();
      expect(await page.getByTestId("present-hud").count()).toBe(0);
      await until(async () => (await page.locator(".sv-mindmap-canvas .smm-node").count()) === nodesBefore, "the map as before");
      await page.context().close();
    },
    FLOW_MS,
  );

  it(
    "downloads the SVG export under the document's name",
    async () => {
      const note = await newNote("Export", "exported point");
      const page = await openDoc(note.relPath, note.id);
      const [download] = await Promise.all([page.waitForEvent("download"), page.getByTestId("btn-export-svg").click()]);
      expect(download.suggestedFilename()).toBe(`${note.id}.svg`);
      const path = await download.path();
      expect(readFileSync(path, "utf8")).toContain("<svg");
      await page.getByRole("status").filter({ hasText: "Exported SVG" }).waitFor();
      await page.context().close();
    },
    FLOW_MS,
  );
});

describe("outside edits", () => {
  it(
    "keeps text typed during an outside edit in a draft and says where",
    async () => {
      const note = await newNote("Race", "first point");
      const page = await openDoc(note.relPath, note.id);
      const editor = page.getByTestId("md-editor");
      await editor.click();
      await page.keyboard.press("Control+End");
      await page.keyboard.type("\n- my unsaved words");
      writeFileSync(join(server.vault, note.relPath), vaultFile(note.relPath).replace("first point", "agent rewrote this"));
      const banner = page.locator(".sv-alert.sv-alert-warn");
      await banner.waitFor({ timeout: 15_000 });
      const draftPath = (await banner.locator("code").textContent()) ?? "";
      expect(await banner.textContent()).toContain("External update applied. Unsaved draft saved to");
      expect(existsSync(join(server.vault, draftPath))).toBe(true);
      expect(vaultFile(draftPath)).toContain("my unsaved words");
      await until(async () => (await mdText(page)).includes("agent rewrote this"), "the disk version on screen");
      expect(vaultFile(note.relPath)).not.toContain("my unsaved words");
      await page.context().close();
    },
    FLOW_MS,
  );
});

describe("two windows on one document", () => {
  it(
    "keeps the later window's save on the old version in a draft instead of overwriting the first",
    async () => {
      const note = await newNote("Two windows", "shared point");
      const first = await openDoc(note.relPath, note.id);
      // The second window does not hear of the first one's save: both edit the same version.
      const second = await openDoc(note.relPath, note.id, (context) => context.route("**/api/events", (route) => route.abort()));

      // Each window's edit arrives as one change, so each sends exactly one save.
      const base = await mdText(first);
      await first.getByTestId("md-editor").fill(`${base}\n- from the first window`);
      await until(() => vaultFile(note.relPath).includes("- from the first window"), "the first window's line on disk");

      await second.getByTestId("md-editor").fill(`${base}\n- from the second window`);
      const banner = second.locator(".sv-alert.sv-alert-warn");
      await banner.waitFor({ timeout: 15_000 });
      const draftPath = (await banner.locator("code").textContent()) ?? "";
      expect(vaultFile(draftPath)).toContain("- from the second window");
      await until(async () => (await mdText(second)).includes("- from the first window"), "the disk version in the second window");
      const onDisk = vaultFile(note.relPath);
      expect(onDisk).toContain("- from the first window");
      expect(onDisk).not.toContain("- from the second window");
      await first.context().close();
      await second.context().close();
    },
    FLOW_MS,
  );
});

describe("inside the app frame", () => {
  it(
    "opens a note from today's journal and saves what is typed into it",
    async () => {
      expect(existsSync(webIndex), `${webIndex} is missing; build the web UI first`).toBe(true);
      const app = await startServer();
      const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, locale: "en-US" });
      try {
        const { id, relPath } = JSON.parse(
          await sorvantaCli(
            app.vault,
            "note",
            "add",
            "--type",
            "idea",
            "--title",
            "Framed",
            "--conclusion",
            "Opened from the journal",
            "--point",
            "framed point",
          ),
        ) as CreatedNote;
        const page = await context.newPage();
        await page.goto(app.url);
        await page.locator(".sv-wikilink-chip", { hasText: id }).first().click();
        const editor = page.getByTestId("md-editor");
        await until(() => editor.inputValue().then((v) => v.includes("framed point")), "the note's text");
        await until(() => page.locator(".sv-mindmap-canvas .smm-node", { hasText: "framed point" }).count(), "the note's map");
        await editor.click();
        await page.keyboard.press("Control+End");
        await page.keyboard.type("\n- typed inside the app");
        await until(() => readFileSync(join(app.vault, relPath), "utf8").includes("- typed inside the app"), "the typed line on disk");
      } finally {
        await context.close();
        await app.remove();
      }
    },
    FLOW_MS,
  );
});
