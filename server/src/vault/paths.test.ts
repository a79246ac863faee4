import { mkdirSync, mkdtempSync, realpathSync, symlinkSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { confinePath, PathRefused } from "./paths";

const base = realpathSync(mkdtempSync(join(tmpdir(), "sv-paths-")));
const vault = join(base, "vault");
const outside = join(base, "outside");
mkdirSync(join(vault, "projects/inbox/notes"), { recursive: true });
mkdirSync(outside);
writeFileSync(join(outside, "secret.md"), "secret");
writeFileSync(join(vault, "projects/inbox/_index.md"), "# inbox");
symlinkSync(outside, join(vault, "projects/escape"));
symlinkSync(join(outside, "secret.md"), join(vault, "projects/inbox/link.md"));
symlinkSync(join(vault, "projects/inbox"), join(vault, "inside-link"));
symlinkSync(join(outside, "nothing-yet.md"), join(vault, "dangling.md"));
afterAll(() => rmSync(base, { recursive: true, force: true }));

describe("confinePath", () => {
  it.each([
    ["projects/inbox/_index.md", "projects/inbox/_index.md"],
    ["./projects//inbox/notes/new.md", "projects/inbox/notes/new.md"],
    ["inside-link/_index.md", "inside-link/_index.md"],
    ["journal/2025/2025-01-01.md", "journal/2025/2025-01-01.md"],
  ])("accepts %j", (input, rel) => {
    expect(confinePath(vault, input).rel).toBe(rel);
  });

  it.each([
    ["plain traversal", "../outside/secret.md"],
    ["traversal in the middle", "projects/../../outside/secret.md"],
    ["encoded traversal", "..%2Foutside%2Fsecret.md"],
    ["double-encoded traversal", "%252e%252e/outside/secret.md"],
    ["encoded dots", "%2e%2e/outside/secret.md"],
    ["backslash traversal", "..\\outside\\secret.md"],
    ["absolute path", "/etc/passwd"],
    ["absolute path into the vault", `${vault}/projects/inbox/_index.md`],
    ["drive letter", "C:/Windows/win.ini"],
    ["NUL byte", "projects/inbox/_index.md\0.txt"],
    ["symlinked folder leading out", "projects/escape/secret.md"],
    ["symlinked file leading out", "projects/inbox/link.md"],
    ["dangling link", "dangling.md"],
    ["the git folder", ".git/config"],
    ["empty", ""],
  ])("refuses %s", (_name, input) => {
    expect(() => confinePath(vault, input)).toThrow(PathRefused);
  });
});
