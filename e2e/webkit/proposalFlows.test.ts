// An agent's proposal in the desktop shell itself (WebKitGTK through WebDriver on the real shell
// window): the card opens to the diff it would apply, Approve applies it, and the link after the
// approval opens the document.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDesktopShell, missingForDesktopShell, type DesktopShell } from "../support/desktopShell";
import { sorvantaCli } from "../support/sorvantaCli";
import type { WebDriverSession } from "../support/webdriver";

const FLOW_MS = 120_000;

const missing = missingForDesktopShell();
let shell: DesktopShell;
let wd: WebDriverSession;

const vaultFile = (rel: string) => readFileSync(join(shell.vault, rel), "utf8");
const card = (rel: string) =>
  `[...document.querySelectorAll('.sv-proposals-box .sv-review-item')].find((e) => e.innerText.includes(${JSON.stringify(rel)}))`;
/** The texts of the diff lines of one kind ("add", "del", "same") in the proposal card of `rel`. */
const diffTexts = (rel: string, kind: string) =>
  wd.execute<string[]>(
    `return [...(${card(rel)}?.querySelectorAll('.sv-diff-line.${kind} .sv-diff-text') ?? [])].map((e) => e.textContent);`,
  );

describe.skipIf(missing !== null && process.env.CI !== "true")("proposals in the desktop shell (WebKitGTK)", () => {
  beforeAll(async () => {
    if (missing) throw new Error(`cannot run the desktop shell here: ${missing} is missing`);
    shell = await startDesktopShell();
    wd = shell.session;
    await wd.waitFor('[data-testid="proj-inbox"]', "the sidebar's inbox project");
  }, 180_000);

  afterAll(async () => {
    await shell?.close();
  });

  it(
    "a proposal card opens to its diff; Approve applies it and the link opens the document",
    async () => {
      const rel = "projects/inbox/webkit-design.md";
      const before = `# Webkit design\n\n${Array.from({ length: 30 }, (_, i) => `- step ${i + 1}\n`).join("")}`;
      const after = before.replace("- step 12\n", "- step twelve, as the agent wrote it\n");
      mkdirSync(join(shell.vault, "projects/inbox"), { recursive: true });
      writeFileSync(join(shell.vault, rel), before);
      const proposed = join(shell.vault, "..", "webkit-proposed.md");
      writeFileSync(proposed, after);
      await sorvantaCli(shell.vault, "propose", "edit", rel, "--file", proposed, "--reason", "webkit diff", "--by", "codex");

      await wd.click('[data-testid="nav-today"]');
      await wd.until(() => wd.findWithText(".sv-proposals-box .sv-review-item", rel), "the proposal card");
      await wd.execute(`[...${card(rel)}.querySelectorAll('button')].find((b) => b.textContent === 'Show changes').click();`);
      await wd.until(async () => (await diffTexts(rel, "add")).length > 0, "the diff's added line");
      expect(await diffTexts(rel, "del")).toEqual(["- step 12"]);
      expect(await diffTexts(rel, "add")).toEqual(["- step twelve, as the agent wrote it"]);
      expect(await diffTexts(rel, "same")).toHaveLength(6);
      expect(await wd.execute<string[]>(`return [...${card(rel)}.querySelectorAll('.sv-diff-fold')].map((e) => e.textContent);`)).toEqual([
        "⋯ 10 unchanged lines",
        "⋯ 15 unchanged lines",
      ]);

      await wd.click(".sv-proposals-box .sv-review-item button", "Approve");
      await wd.until(() => wd.findWithText(".sv-toast", `Applied the change to ${rel}`), "the approval's notice");
      await wd.until(() => vaultFile(rel) === after, "the approved text on disk");

      await wd.click('[data-testid="approved-line"] button', `Open ${rel}`);
      await wd.until(
        () => wd.execute<boolean>("return document.querySelector('[data-testid=\"md-editor\"]')?.value === arguments[0];", after),
        "the document view with the approved text",
      );
    },
    FLOW_MS,
  );
});
