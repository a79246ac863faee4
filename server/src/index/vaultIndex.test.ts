import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, utimesSync, writeFileSync } from "node:fs";
import { createHash } from "node:crypto";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { renderNote } from "../notes/noteDocument";
import { VaultIndex } from "./vaultIndex";

const vault = mkdtempSync(join(tmpdir(), "sv-index-"));
afterAll(() => rmSync(vault, { recursive: true, force: true }));

const put = (rel: string, text: string) => {
  mkdirSync(join(vault, rel, ".."), { recursive: true });
  writeFileSync(join(vault, rel), text);
};
const note = (id: string, title: string) =>
  renderNote(
    {
      id,
      type: "idea",
      project: "inbox",
      title,
      conclusion: "c",
      status: "active",
      created: "2025-01-01T10:00:00+00:00",
      updated: "2025-01-01T10:00:00+00:00",
      by: "human",
      tags: [],
    },
    [],
  );
/** Rewritten with the same size: only the modification time tells. */
const touch = (rel: string) => {
  const later = new Date(statSync(join(vault, rel)).mtimeMs + 5_000);
  utimesSync(join(vault, rel), later, later);
};

describe("what changed on disk while nothing watched", () => {
  it("names the changed, added and removed files of every kind the index reads, and project folders", async () => {
    put("projects/inbox/_index.md", "# inbox\n");
    put("projects/inbox/notes/20250101-000001.md", note("20250101-000001", "kept"));
    put("projects/inbox/notes/20250101-000002.md", note("20250101-000002", "edited"));
    put("projects/inbox/notes/20250101-000003.md", note("20250101-000003", "removed"));
    put("projects/gone/_index.md", "# gone\n");
    put("journal/2025/2025-01-01.md", "# 2025-01-01\n\n- 09:00 · [inbox] a\n");
    put(".sorvanta/proposals/p1.json", "{}");
    put("work/report.md", "not indexed\n");
    const index = new VaultIndex(vault);
    await index.load();
    expect(index.changedOnDisk()).toEqual({ files: [], projects: [] });

    touch("projects/inbox/notes/20250101-000002.md");
    rmSync(join(vault, "projects/inbox/notes/20250101-000003.md"));
    put("library/notes/20250101-000004.md", note("20250101-000004", "added"));
    put("journal/2025/2025-01-01.md", "# 2025-01-01\n\n- 09:00 · [inbox] a\n- 09:01 · [inbox] b\n");
    put("journal/2025/2025-01-02.md", "# 2025-01-02\n");
    touch("projects/inbox/_index.md");
    rmSync(join(vault, ".sorvanta/proposals/p1.json"));
    rmSync(join(vault, "projects/gone"), { recursive: true });
    put("projects/fresh/_index.md", "# fresh\n");
    put("work/report.md", "still not indexed\n");

    const missed = index.changedOnDisk();
    expect(missed.files.sort()).toEqual(
      [
        ".sorvanta/proposals/p1.json",
        "journal/2025/2025-01-01.md",
        "journal/2025/2025-01-02.md",
        "library/notes/20250101-000004.md",
        "projects/fresh/_index.md",
        "projects/gone/_index.md",
        "projects/inbox/_index.md",
        "projects/inbox/notes/20250101-000002.md",
        "projects/inbox/notes/20250101-000003.md",
      ].sort(),
    );
    expect(missed.projects.sort()).toEqual([
      ["fresh", true],
      ["gone", false],
    ]);

    // Once the index has read them, nothing is left to catch up with.
    for (const [name, exists] of missed.projects) index.refreshProjectFolder(name, exists);
    await Promise.all(missed.files.map((rel) => index.refreshFile(rel)));
    expect(index.changedOnDisk()).toEqual({ files: [], projects: [] });
  });
});

describe("the notes read at start", () => {
  // Small files come from Node's shared buffer pool, large ones not; multi-byte text must not be cut.
  it.each([
    ["a short note", ["short"]],
    ["a note larger than the buffer pool", Array.from({ length: 300 }, (_, i) => `point ${i} ${"word ".repeat(10).trim()}`)],
    ["a note in Chinese", Array.from({ length: 300 }, (_, i) => `缓存索引的重试策略 ${i}`)],
  ])("hold %s whole, with the hash and size of its bytes", async (_, bullets) => {
    const root = mkdtempSync(join(tmpdir(), "sv-index-read-"));
    try {
      const rel = "projects/inbox/notes/20250101-00000a.md";
      mkdirSync(join(root, "projects/inbox/notes"), { recursive: true });
      writeFileSync(
        join(root, rel),
        renderNote(
          {
            id: "20250101-00000a",
            type: "idea",
            project: "inbox",
            title: "t",
            conclusion: "c",
            status: "active",
            created: "2025-01-01T10:00:00+00:00",
            updated: "2025-01-01T10:00:00+00:00",
            by: "human",
            tags: [],
          },
          bullets,
        ),
      );
      const index = new VaultIndex(root);
      await index.load();
      const bytes = readFileSync(join(root, rel));
      const got = index.getNoteByPath(rel);
      expect(got?.bullets).toEqual(bullets);
      expect(got?.size).toBe(bytes.length);
      expect(got?.hash).toBe(createHash("sha256").update(bytes).digest("hex"));
      expect(got?.mtimeMs).toBe(statSync(join(root, rel)).mtimeMs);
    } finally {
      rmSync(root, { recursive: true, force: true });
    }
  });
});
