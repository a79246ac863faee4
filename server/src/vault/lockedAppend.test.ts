import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { lockPathFor } from "./fileLock";
import { appendLocked } from "./lockedAppend";

const dir = mkdtempSync(join(tmpdir(), "sv-append-"));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

const REVIEW = '{"at":"2026-03-01T08:00:00.000Z","day":"2026-03-01","noteId":"20260101-aaaaaa","rating":"good","device":"laptop"}';

describe("a locked append", () => {
  // before: the file's content, or null when it does not exist yet.
  it.each([
    [
      "starts a new journal day with its heading",
      null,
      "# 2025-01-02\n\n",
      "- 09:00 · [inbox] a\n",
      "# 2025-01-02\n\n- 09:00 · [inbox] a\n",
    ],
    ["starts an empty file with its heading", "", "# 2025-01-02\n\n", "- 09:00 · [inbox] a\n", "# 2025-01-02\n\n- 09:00 · [inbox] a\n"],
    ["starts a new review log without a heading", null, "", `${REVIEW}\n`, `${REVIEW}\n`],
    ["adds to a whole file as it is", "x\n", "# heading\n\n", "y\n", "x\ny\n"],
    [
      "closes a journal line left without its line break",
      "# d\n\n- 09:00 · [inbox] a",
      "# d\n\n",
      "- 09:05 · [inbox] b\n",
      "# d\n\n- 09:00 · [inbox] a\n- 09:05 · [inbox] b\n",
    ],
    ["closes a review cut short by a kill", '{"at":"2026-03-0', "", `${REVIEW}\n`, `{"at":"2026-03-0\n${REVIEW}\n`],
  ])("%s", async (name, before, header, text, after) => {
    const file = join(dir, name.replace(/\W+/g, "-"), "log.md");
    if (before !== null) {
      mkdirSync(dirname(file), { recursive: true });
      writeFileSync(file, before);
    }
    await appendLocked(file, text, header);
    expect(readFileSync(file, "utf8")).toBe(after);
    expect(existsSync(lockPathFor(file))).toBe(false);
  });

  it("lands every one of many appends made at once whole, exactly once", async () => {
    const file = join(dir, "many.jsonl");
    const lines = Array.from({ length: 40 }, (_, i) => `line ${i} ${"x".repeat(i * 50)}`);
    await Promise.all(lines.map((l) => appendLocked(file, `${l}\n`)));
    expect(readFileSync(file, "utf8").split("\n").slice(0, -1).sort()).toEqual([...lines].sort());
  });
});
