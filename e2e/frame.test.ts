// The window frame in a real Chromium against the real server on a temporary vault: quick log,
// shortcuts, change events, language, layout, and a server that is down, slow or confused.
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, BrowserContextOptions, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser } from "./support/browser";
import { localDay } from "./support/localDay";
import { screenshotDir } from "./support/paths";
import { sorvantaCli } from "./support/sorvantaCli";
import { startServer, type RunningServer } from "./support/startServer";

let server: RunningServer;
let browser: Browser;

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await server?.remove();
});

interface OpenedApp {
  page: Page;
  pageErrors: Error[];
}

async function openApp(options: BrowserContextOptions & { url?: string } = {}): Promise<OpenedApp> {
  const { url = server.url, ...contextOptions } = options;
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, locale: "en-US", ...contextOptions });
  const page = await context.newPage();
  const pageErrors: Error[] = [];
  page.on("pageerror", (error) => pageErrors.push(error));
  return { page, pageErrors, ...(await goto(page, url)) };
}

async function goto(page: Page, url: string) {
  await page.goto(url);
  await page.getByTestId("quick-input").waitFor();
  return {};
}

const closeApp = (app: OpenedApp) => app.page.context().close();

function journalFile(vault: string, day = localDay()) {
  return join(vault, "journal", day.slice(0, 4), `${day}.md`);
}

async function noticeWith(page: Page, text: string | RegExp) {
  await page.getByRole("status").filter({ hasText: text }).waitFor();
}

describe("quick log", () => {
  it("writes a line with the chosen symbol to today's journal and says so", async () => {
    const app = await openApp();
    const { page } = app;
    await page.getByLabel("Symbol").selectOption("🐞");
    await page.getByTestId("quick-input").fill("  flaky cache test found  ");
    await page.getByTestId("quick-input").press("Enter");
    await noticeWith(page, "Logged to today's journal");

    expect(readFileSync(journalFile(server.vault), "utf8")).toMatch(/^- \d\d:\d\d 🐞 \[inbox\] flaky cache test found$/m);
    expect(await page.getByTestId("quick-input").inputValue()).toBe("");
    expect(await page.getByLabel("Symbol").inputValue()).toBe("");
    expect(app.pageErrors).toEqual([]);
    await closeApp(app);
  });

  it.each([
    { name: "Ctrl+K", keys: "Control+K" },
    { name: "Alt+Space", keys: "Alt+Space" },
  ])("$name moves the focus to the quick input from another field and types nothing", async ({ keys }) => {
    const app = await openApp();
    const { page } = app;
    await page.evaluate(() => {
      const field = document.createElement("textarea");
      field.id = "other-field";
      document.querySelector(".sv-main")?.append(field);
    });
    await page.locator("#other-field").click();
    await page.keyboard.type("abc");
    await page.keyboard.press(keys);
    expect(await page.evaluate(() => document.activeElement?.getAttribute("data-testid"))).toBe("quick-input");
    expect(await page.locator("#other-field").inputValue()).toBe("abc");
    expect(await page.getByTestId("quick-input").inputValue()).toBe("");
    await closeApp(app);
  });
});

describe("change events", () => {
  it("brings a line that an agent logged into the page without a reload", async () => {
    const app = await openApp();
    const { page } = app;
    await page.evaluate(() => ((window as unknown as { stayed: boolean }).stayed = true));
    const text = `agent line ${Date.now()}`;
    const reloaded = page.waitForResponse(
      async (response) => response.url().endsWith("/api/today") && (await response.text()).includes(text),
      { timeout: 20_000 },
    );
    await sorvantaCli(server.vault, "log", text);
    await reloaded;
    const list = page.getByTestId("today-journal-list");
    if (await list.count()) await list.getByText(text).waitFor();
    expect(await page.evaluate(() => (window as unknown as { stayed?: boolean }).stayed)).toBe(true);
    expect(readFileSync(journalFile(server.vault), "utf8")).toContain(text);
    await closeApp(app);
  });
});

describe("language", () => {
  it("switches every text with the toggle and starts from the browser's language", async () => {
    const english = await openApp();
    const toggle = english.page.getByTestId("lang-toggle");
    expect(await toggle.textContent()).toBe("中文");
    expect(await english.page.getByTestId("nav-today").textContent()).toContain("☀️ Today");
    await toggle.click();
    expect(await toggle.textContent()).toBe("EN");
    expect(await english.page.getByTestId("nav-today").textContent()).toContain("☀️ 今天");
    expect(await english.page.getByTestId("quick-submit").textContent()).toBe("记录");
    await closeApp(english);

    const chinese = await openApp({ locale: "zh-CN" });
    expect(await chinese.page.getByTestId("nav-settings").textContent()).toContain("⚙️ 同步与设置");
    await closeApp(chinese);
  });
});

describe("layout", () => {
  it.each([
    { width: 1280, height: 820 },
    { width: 900, height: 600 },
  ])("fits the frame into $width x $height", async ({ width, height }) => {
    const app = await openApp({ viewport: { width, height } });
    const { page } = app;
    await page.getByTestId("proj-inbox").waitFor();
    const box = async (selector: string) => (await page.locator(selector).first().boundingBox())!;
    const topbar = await box(".sv-topbar");
    const sidebar = await box(".sv-sidebar");
    const send = await box("[data-testid=quick-submit]");
    const lang = await box("[data-testid=lang-toggle]");
    expect(topbar.height).toBe(54);
    expect(sidebar.width).toBe(220);
    expect(sidebar.y + sidebar.height).toBeCloseTo(height, 0);
    expect(lang.x + lang.width).toBeLessThanOrEqual(width);
    expect(send.x + send.width).toBeLessThanOrEqual(lang.x);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(width);
    mkdirSync(screenshotDir, { recursive: true });
    await page.screenshot({ path: join(screenshotDir, `frame-${width}x${height}.png`) });
    await closeApp(app);
  });

  it.each([
    { width: 960, columns: 1 },
    { width: 961, columns: 2 },
  ])("lays two-column rows out in $columns column(s) at $width px", async ({ width, columns }) => {
    const app = await openApp({ viewport: { width, height: 700 } });
    const counted = await app.page.evaluate(() => {
      const row = document.createElement("div");
      row.className = "sv-two-col";
      row.append(document.createElement("div"), document.createElement("div"));
      document.querySelector(".sv-main")?.append(row);
      return getComputedStyle(row).gridTemplateColumns.split(" ").length;
    });
    expect(counted).toBe(columns);
    await closeApp(app);
  });

  it("keeps the notice above an open dialog", async () => {
    const app = await openApp();
    const { page } = app;
    await page.evaluate(() => {
      const backdrop = document.createElement("div");
      backdrop.className = "sv-modal-backdrop";
      backdrop.innerHTML = '<div class="sv-modal"><h3>dialog</h3></div>';
      document.body.append(backdrop);
    });
    await page.getByTestId("quick-input").fill("over the dialog");
    await page.getByTestId("quick-input").press("Enter");
    await noticeWith(page, "Logged to today's journal");
    const topmost = await page.evaluate(() => {
      const toast = document.querySelector(".sv-toast")!.getBoundingClientRect();
      return document.elementFromPoint(toast.x + toast.width / 2, toast.y + toast.height / 2)?.className;
    });
    expect(topmost).toBe("sv-toast");
    await closeApp(app);
  });
});

describe("a server that misbehaves", () => {
  const frameStillWorks = async (page: Page) => {
    await page.getByTestId("nav-search").click();
    expect(await page.getByTestId("nav-search").getAttribute("class")).toBe("active");
    await page.getByTestId("proj-library").waitFor();
    await page.getByTestId("quick-input").fill("still typing");
    expect(await page.locator(".sv-char-count").textContent()).toBe("12/140");
  };

  it("keeps the frame when every answer is an HTML page, and reports the failed log", async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, locale: "en-US" });
    const page = await context.newPage();
    const pageErrors: Error[] = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    await page.route("**/api/**", (route) =>
      route.fulfill({ status: 200, contentType: "text/html", body: "<!doctype html><p>not the server</p>" }),
    );
    await goto(page, server.url);
    await frameStillWorks(page);
    await page.getByTestId("quick-input").press("Enter");
    await noticeWith(page, /JSON/);
    expect(await page.getByTestId("quick-input").inputValue()).toBe("still typing");
    expect(await page.locator(".sv-sync-chip").textContent()).toBe("○ Local git");
    expect(pageErrors).toEqual([]);
    await context.close();
  });

  it("keeps the frame while no answer ever comes", async () => {
    const context = await browser.newContext({ locale: "en-US" });
    const page = await context.newPage();
    await page.route("**/api/**", () => {
      // never answered
    });
    await goto(page, server.url);
    await frameStillWorks(page);
    await context.close();
  });

  it("keeps the frame with records of the wrong shape, and counts a malformed change event", async () => {
    const context = await browser.newContext({ locale: "en-US" });
    const page = await context.newPage();
    const pageErrors: Error[] = [];
    page.on("pageerror", (error) => pageErrors.push(error));
    let bootstrapLoads = 0;
    await page.route("**/api/bootstrap", (route) => {
      bootstrapLoads += 1;
      return route.fulfill({ json: { projects: [{ name: "x" }, 7, "real"], proposals: "3", sync: { remoteUrl: ["x"], ahead: {} } } });
    });
    await page.route("**/api/today", (route) => route.fulfill({ json: [null] }));
    await page.route("**/api/events", (route) =>
      route.fulfill({ contentType: "text/event-stream", body: "event: vault-changed\ndata: {not json\n\n" }),
    );
    await goto(page, server.url);
    await page.getByTestId("proj-real").waitFor();
    await expect.poll(() => bootstrapLoads, { timeout: 10_000 }).toBeGreaterThanOrEqual(2);
    await frameStillWorks(page);
    expect(pageErrors).toEqual([]);
    await context.close();
  });

  it("reports a quick log to a server that has gone away and keeps the text", async () => {
    const gone = await startServer();
    const app = await openApp({ url: gone.url });
    await gone.remove();
    await app.page.getByTestId("quick-input").fill("nobody listens");
    await app.page.getByTestId("quick-input").press("Enter");
    await noticeWith(app.page, "Failed to fetch");
    expect(await app.page.getByTestId("quick-input").inputValue()).toBe("nobody listens");
    await frameStillWorks(app.page);
    expect(app.pageErrors).toEqual([]);
    await closeApp(app);
  });
});
