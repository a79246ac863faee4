import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { lockPathFor } from "../vault/fileLock";
import { appendJournalLines, removeJournalLine } from "./appendJournal";

const dir = mkdtempSync(join(tmpdir(), "sv-journal-"));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

describe("journal appends and deletions", () => {
  it("never loses an append that races with a deletion", async () => {
    const file = join(dir, "race.md");
    await appendJournalLines(
      file,
      "2025-01-01",
      Array.from({ length: 20 }, (_, i) => `- 10:00 · [inbox] old ${i}`),
    );
    await Promise.all([
      ...Array.from({ length: 30 }, (_, i) => appendJournalLines(file, "2025-01-01", [`- 10:01 · [inbox] new ${i}`])),
      ...Array.from({ length: 20 }, (_, i) => removeJournalLine(file, `- 10:00 · [inbox] old ${i}`)),
    ]);
    const lines = readFileSync(file, "utf8")
      .split("\n")
      .filter((l) => l.startsWith("- "));
    expect(lines.sort()).toEqual(Array.from({ length: 30 }, (_, i) => `- 10:01 · [inbox] new ${i}`).sort());
  });

  it("starts a new day's file with its heading and repairs a missing final line break", async () => {
    const file = join(dir, "2025-01-02.md");
    await appendJournalLines(file, "2025-01-02", ["- 09:00 · [inbox] a"]);
    expect(readFileSync(file, "utf8")).toBe("# 2025-01-02\n\n- 09:00 · [inbox] a\n");
    writeFileSync(file, "# 2025-01-02\n\n- 09:00 · [inbox] a");
    await appendJournalLines(file, "2025-01-02", ["- 09:05 · [inbox] b"]);
    expect(readFileSync(file, "utf8")).toBe("# 2025-01-02\n\n- 09:00 · [inbox] a\n- 09:05 · [inbox] b\n");
  });

  it("takes over a lock left by a process that is gone", async () => {
    const file = join(dir, "stale.md");
    writeFileSync(lockPathFor(file), JSON.stringify({ pid: 2 ** 22 + 12345, token: "dead", at: Date.now() }));
    await appendJournalLines(file, "2025-01-03", ["- 09:00 · [inbox] after a crash"]);
    expect(readFileSync(file, "utf8")).toContain("after a crash");
  });

  it("removes only the first of two identical lines", async () => {
    const file = join(dir, "twins.md");
    await appendJournalLines(file, "2025-01-04", ["- 09:00 · [inbox] same", "- 09:00 · [inbox] same"]);
    expect(await removeJournalLine(file, "- 09:00 · [inbox] same")).toBe(true);
    expect(readFileSync(file, "utf8").match(/same/g)).toHaveLength(1);
    expect(await removeJournalLine(file, "- 09:00 · [inbox] other")).toBe(false);
  });
});
