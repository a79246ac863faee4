import { mkdirSync, mkdtempSync, realpathSync } from "node:fs";
import { homedir, tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { ApiError } from "../errors";
import { checkRepoDir } from "./repoDir";

const base = realpathSync(mkdtempSync(join(tmpdir(), "sorvanta-repodir-")));
const vault = join(base, "vault");
const repo = join(base, "src", "my-app");
mkdirSync(join(vault, "projects"), { recursive: true });
mkdirSync(repo, { recursive: true });

describe("checkRepoDir", () => {
  it.each([
    ["the file system's root", "/", 403, /whole file system/],
    ["the home folder", homedir(), 403, /home folder/],
    ["the vault itself", vault, 403, /inside the Sorvanta vault/],
    ["a folder inside the vault", join(vault, "projects"), 403, /inside the Sorvanta vault/],
  ])("refuses %s and says what a repository folder is", async (_name, dir, status, reason) => {
    const refusal = await checkRepoDir(vault, dir).then(
      () => null,
      (error: unknown) => error,
    );
    expect(refusal).toBeInstanceOf(ApiError);
    expect((refusal as ApiError).status).toBe(status);
    expect((refusal as ApiError).hint).toMatch(reason);
    expect((refusal as ApiError).hint).toMatch(/A repository folder is the top folder of one code project/);
  });

  it("accepts a code project's folder", async () => {
    expect(await checkRepoDir(vault, repo)).toBe(repo);
  });
});
