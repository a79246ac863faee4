// The main flow of every page inside the desktop shell itself: WebKitGTK, the engine users run,
// driven through WebDriver on the real shell window, its real server and a fresh vault.
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDesktopShell, missingForDesktopShell, type DesktopShell } from "../support/desktopShell";
import { hubBuilt, startHub } from "../support/startHub";
import { localDay } from "../support/localDay";
import { sorvantaCli } from "../support/sorvantaCli";
import { Keys, type WebDriverSession } from "../support/webdriver";

const FLOW_MS = 120_000;
const PNG = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGNQTX4NRAwQCgAligXNFnxqAgAAAABJRU5ErkJggg==";

const missing = missingForDesktopShell();
let shell: DesktopShell;
let wd: WebDriverSession;

const agent = (...args: string[]) => sorvantaCli(shell.vault, ...args);
const vaultFile = (rel: string) => readFileSync(join(shell.vault, rel), "utf8");
const journalFile = () => {
  const day = localDay();
  return vaultFile(join("journal", day.slice(0, 4), `${day}.md`));
};
const onDisk = (what: string, probe: () => boolean) =>
  wd.until(() => {
    try {
      return probe();
    } catch {
      return false;
    }
  }, what);
/** Waits for an element matching `css` whose text contains `text`. */
const withText = (css: string, text: string) => wd.until(() => wd.findWithText(css, text), `${css} with "${text}"`);
const clickWithText = (css: string, text: string) => wd.click(css, text);

async function home(): Promise<void> {
  await wd.click('[data-testid="nav-today"]');
  await wd.waitFor('[data-testid="agent-review-list"]', "the Today page");
}

describe.skipIf(missing !== null && process.env.CI !== "true")("in the desktop shell (WebKitGTK)", () => {
  beforeAll(async () => {
    if (missing) throw new Error(`cannot run the desktop shell here: ${missing} is missing`);
    shell = await startDesktopShell();
    wd = shell.session;
    await wd.waitFor('[data-testid="proj-inbox"]', "the sidebar's inbox project");
  }, 180_000);

  afterAll(async () => {
    await shell?.close();
  });

  it("the window shows the app from its local server", async () => {
    expect(shell.url).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/$/);
    expect(await wd.execute<string>("return document.title;")).toBe("Sorvanta — Get you and your agents on the same page.");
  });

  it(
    "quick log: Ctrl+K, a line and Enter reach today's journal and the page",
    async () => {
      await home();
      await wd.press(Keys.control, "k");
      await wd.until(() => wd.execute<boolean>("return document.activeElement?.dataset?.testid === 'quick-input';"), "the quick bar focus");
      await wd.type('[data-testid="quick-input"]', `logged from webkit${Keys.enter}`);
      await onDisk("the line in today's journal", () => journalFile().includes("logged from webkit"));
      await withText('[data-testid="today-journal-list"]', "logged from webkit");
    },
    FLOW_MS,
  );

  it(
    "Today: an agent's note is kept, an agent's proposal approved",
    async () => {
      await home();
      await agent(
        "note",
        "add",
        "--type",
        "bug",
        "--title",
        "Webkit agent note",
        "--conclusion",
        "seen in the shell",
        "--project",
        "inbox",
        "--by",
        "codex",
      );
      await withText('[data-testid="agent-review-list"] .sv-review-item', "Webkit agent note");
      await wd.execute(
        "[...document.querySelectorAll('[data-testid=\"agent-review-list\"] .sv-review-item')].find((e) => e.innerText.includes('Webkit agent note')).querySelector('[data-testid^=\"keep-\"]').click();",
      );
      await wd.until(
        async () => !(await wd.text('[data-testid="agent-review-list"]')).includes("Webkit agent note"),
        "the kept note to leave the list",
      );

      const target = "projects/inbox/_index.md";
      await agent("propose", "edit", target, "--content", "# Approved in webkit\n", "--reason", "webkit check", "--by", "codex");
      await withText(".sv-proposals-box .sv-review-item", target);
      await clickWithText(".sv-proposals-box .sv-review-item button", "Approve");
      await onDisk("the approved file", () => vaultFile(target).includes("# Approved in webkit"));
    },
    FLOW_MS,
  );

  it(
    "document view: typed text and a Tab on the map reach the file; a pasted image is stored",
    async () => {
      const { id, relPath } = JSON.parse(
        await agent(
          "note",
          "add",
          "--type",
          "idea",
          "--title",
          "Webkit doc",
          "--conclusion",
          "Edited in the shell",
          "--point",
          "webkit point",
        ),
      ) as { id: string; relPath: string };
      await home();
      await clickWithText(".sv-wikilink-chip", id);
      await wd.until(
        () => wd.execute<boolean>("return document.querySelector('[data-testid=\"md-editor\"]')?.value.includes('webkit point');"),
        "the note's text",
      );
      await withText(".sv-mindmap-canvas .smm-node", "webkit point");

      await wd.type('[data-testid="md-editor"]', `${Keys.control}${Keys.end}${Keys.control}\n- typed in webkit`);
      await onDisk("the typed line on disk", () => vaultFile(relPath).includes("- typed in webkit"));
      await withText(".sv-mindmap-canvas .smm-node", "typed in webkit");

      await clickWithText(".sv-mindmap-canvas .smm-node", "webkit point");
      await wd.press(Keys.tab);
      await withText(".sv-mindmap-canvas .smm-node", "细节");
      await wd.press(Keys.escape);
      await onDisk("the new child on disk", () => vaultFile(relPath).includes("细节"));

      const imagesBefore = (vaultFile(relPath).match(/!\[/g) ?? []).length;
      await wd.execute(
        `const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
       const data = new DataTransfer();
       data.items.add(new File([bytes], "shot.png", { type: "image/png" }));
       const area = document.querySelector('[data-testid="md-editor"]');
       area.focus();
       area.setSelectionRange(area.value.length, area.value.length);
       area.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));`,
        PNG,
      );
      await onDisk("the pasted image in the file", () => (vaultFile(relPath).match(/!\[/g) ?? []).length === imagesBefore + 1);
    },
    FLOW_MS,
  );

  it(
    "search: typing updates the hits",
    async () => {
      await agent(
        "note",
        "add",
        "--type",
        "decision",
        "--title",
        "Pick quokka storage",
        "--conclusion",
        "quokka wins",
        "--project",
        "inbox",
        "--by",
        "codex",
      );
      await wd.click('[data-testid="nav-search"]');
      await wd.type('[data-testid="search-input"]', "quokka");
      await withText('[data-testid="search-results"] .sv-search-hit', "Pick quokka storage");
    },
    FLOW_MS,
  );

  it(
    "timeline: a heatmap click filters to that day and a second click clears it",
    async () => {
      await wd.click('[data-testid="nav-timeline"]');
      const cell = `.sv-heat-cell[title^="${localDay()}:"]`;
      await wd.click(cell);
      await wd.until(
        async () =>
          (await wd.execute<string>("return document.querySelector(arguments[0]).getAttribute('class');", cell)).includes("selected"),
        "the selected day",
      );
      await wd.click(cell);
      await wd.until(
        async () =>
          !(await wd.execute<string>("return document.querySelector(arguments[0]).getAttribute('class');", cell)).includes("selected"),
        "the cleared day",
      );
    },
    FLOW_MS,
  );

  it(
    "recall cards: a card is turned over and graded Good",
    async () => {
      await wd.click('[data-testid="nav-cards"]');
      await wd.click('[data-testid="flashcard-box"]');
      await wd.waitFor('[data-testid="flashcard-answer"]', "the card's answer");
      await wd.click('[data-testid="card-grade-good"]');
      await withText(".sv-toast", "Reviewed: good");
      await onDisk("the review in the vault's log", () => existsSync(join(shell.vault, ".sorvanta", "cards")));
    },
    FLOW_MS,
  );

  it(
    "insights: the weekly report is shown and saved under work/",
    async () => {
      await wd.click('[data-testid="nav-insights"]');
      await withText('[data-testid="weekly-report-md"]', "# Weekly Report");
      await wd.click('[data-testid="save-weekly-report"]');
      const notice = await withText(".sv-toast", "Saved to work/");
      const saved = (
        await wd.execute<string>("return arguments[0].innerText;", { "element-6066-11e4-a52e-4f735466cecf": notice.id })
      ).replace("Saved to ", "");
      expect(vaultFile(saved)).toContain("# Weekly Report");
    },
    FLOW_MS,
  );

  it.skipIf(!hubBuilt)(
    "team vault: connects to a real hub and posts to the team journal",
    async () => {
      const hub = await startHub("Acme Research", 3, "ada@example.com", "Ada");
      try {
        await wd.click('[data-testid="nav-team"]');
        await wd.type('[data-testid="team-url-input"]', hub.url);
        await wd.type('[data-testid="team-token-input"]', hub.ownerToken);
        await wd.click('[data-testid="team-connect-btn"]');
        await withText('[data-testid="team-summary"]', "Org: Acme Research");
        await wd.type('[data-testid="team-log-input"]', `Posted from webkit${Keys.enter}`);
        await withText(".sv-journal-row", "Posted from webkit");
      } finally {
        await hub.remove();
      }
    },
    FLOW_MS,
  );

  it(
    "settings: a remote is saved and the vault syncs to it",
    async () => {
      const remote = join(shell.vault, "..", "remote.git");
      execFileSync("git", ["init", "-q", "--bare", "-b", "main", remote]);
      await wd.click('[data-testid="nav-settings"]');
      await wd.type('input[aria-label="Git remote"]', remote);
      await wd.click("button", "Save Remote");
      await withText(".sv-toast", "Remote saved");
      await wd.click("button", "Sync Now");
      await withText(".sv-toast", "Sync complete");
      expect(execFileSync("git", ["-C", remote, "log", "--format=%s", "main"], { encoding: "utf8" })).toContain("Create the vault");
    },
    FLOW_MS,
  );
  it(
    "Today: Delete on an agent's note offers Undo, which brings back the very file",
    async () => {
      await home();
      const title = "Webkit note to undo";
      await agent(
        "note",
        "add",
        "--type",
        "bug",
        "--title",
        title,
        "--conclusion",
        "deleted, then undone",
        "--project",
        "inbox",
        "--by",
        "codex",
      );
      const notes = join("projects", "inbox", "notes");
      const rel = join(
        notes,
        readdirSync(join(shell.vault, notes)).find((name) => vaultFile(join(notes, name)).includes(title))!,
      );
      const before = vaultFile(rel);
      const item = '[data-testid="agent-review-list"] .sv-review-item';
      await withText(item, title);
      await wd.execute(
        `[...document.querySelectorAll('${item}')].find((e) => e.innerText.includes('${title}')).querySelector('button.danger').click();`,
      );
      await withText(".sv-toast", "Moved the note to the trash");
      await onDisk("the note in the trash", () => !existsSync(join(shell.vault, rel)));
      await clickWithText(".sv-toast button", "Undo");
      await withText(".sv-toast", "Undone");
      await withText(item, title);
      expect(vaultFile(rel)).toBe(before);
    },
    FLOW_MS,
  );
});
