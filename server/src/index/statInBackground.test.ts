import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, expect, it } from "vitest";
import { statInBackground } from "./statInBackground";

const root = mkdtempSync(join(tmpdir(), "sv-stat-"));
afterAll(() => rmSync(root, { recursive: true, force: true }));

it("gives each file's size and modification time, and none for what is missing or a folder", async () => {
  writeFileSync(join(root, "a.md"), "one");
  writeFileSync(join(root, "ü ñ.md"), "multi-byte name, longer text");
  mkdirSync(join(root, "folder.md"));
  const rels = ["a.md", "gone.md", "ü ñ.md", "folder.md"];
  const { mtimeMs, size } = await statInBackground(root, rels).result();
  expect([...size]).toEqual([3, -1, 28, -1]);
  expect(mtimeMs[0]).toBe(statSync(join(root, "a.md")).mtimeMs);
  expect(mtimeMs[2]).toBe(statSync(join(root, "ü ñ.md")).mtimeMs);
  expect([mtimeMs[1], mtimeMs[3]]).toEqual([Number.NaN, Number.NaN]);
});
