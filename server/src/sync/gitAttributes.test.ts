import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { ensureGitAttributes } from "./gitAttributes";

const dirs: string[] = [];
const vault = () => {
  const d = mkdtempSync(join(tmpdir(), "sv-attrs-"));
  dirs.push(d);
  return d;
};
afterAll(() => dirs.forEach((d) => rmSync(d, { recursive: true, force: true })));

describe("ensureGitAttributes", () => {
  it("writes the union rules into a new vault", async () => {
    const dir = vault();
    expect(await ensureGitAttributes(dir)).toBe(true);
    const text = readFileSync(join(dir, ".gitattributes"), "utf8");
    expect(text).toContain("journal/**/*.md merge=union\n");
    expect(text).toContain(".sorvanta/cards/reviews-*.jsonl merge=union\n");
  });

  it("adds only what is missing to the user's own file and keeps every line of it", async () => {
    const dir = vault();
    const own = "*.png binary\njournal/**/*.md   merge=union";
    writeFileSync(join(dir, ".gitattributes"), own);
    expect(await ensureGitAttributes(dir)).toBe(true);
    const text = readFileSync(join(dir, ".gitattributes"), "utf8");
    expect(text.startsWith(`${own}\n\n`)).toBe(true);
    expect(text.match(/journal\/\*\*\/\*\.md/g)).toHaveLength(1);
    expect(text).toContain(".sorvanta/cards/reviews-*.jsonl merge=union\n");
    expect(await ensureGitAttributes(dir)).toBe(false);
    expect(readFileSync(join(dir, ".gitattributes"), "utf8")).toBe(text);
  });
});
