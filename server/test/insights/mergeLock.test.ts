// A merge rewrites note A after checking that A did not change. A save of A that lands between
// the check and the write must not be lost: the merge holds A's file lock across both, so the
// save either comes first (and the merge refuses) or waits and finds A changed (and keeps a draft).
import { existsSync, readFileSync, realpathSync } from "node:fs";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { saveDocument, type SaveAnswer } from "../../src/doc/saveDocument";
import { mergeNotes } from "../../src/insights/mergeNotes";
import { createVaultServices } from "../../src/services/vaultServices";
import { lockPathFor } from "../../src/vault/fileLock";
import { initVault } from "../../src/vault/initVault";
import type { VaultFiles } from "../../src/vaultAccess/vaultFiles";
import { writeNotes } from "../helpers/noteFiles";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

afterAll(() => removeTempDirs());

const KEEP = "20250301-0000aa";
const DROP = "20250301-0000bb";

describe("merge and a concurrent save of the kept note", () => {
  it("never loses a save that lands between the merge's check and its write", async () => {
    const vault = join(tempDir(), "vault");
    await initVault(vault);
    const root = realpathSync(vault);
    const paths = writeNotes(root, [
      { id: KEEP, title: "Queue retries", bullets: ["retry three times"] },
      { id: DROP, title: "Queue retries again", bullets: ["back off exponentially"] },
    ]);
    const ctx = createVaultServices(root, { commitDelayMs: 20, eventWindowMs: 0, log: () => undefined });
    await ctx.index.load();
    const keepRel = paths[KEEP];
    const base = (await ctx.files.readFile(keepRel))!;
    const edited = base.content.replace("- retry three times", "- retry three times\n- saved while merging");

    // The merge reads A twice: to build the merged text, then to check A did not change. A save
    // arrives right after that check; it runs to its end unless someone holds A's lock.
    let reads = 0;
    let save: Promise<SaveAnswer> | undefined;
    const files = Object.create(ctx.files) as VaultFiles;
    files.readFile = async (rel: string) => {
      const answer = await ctx.files.readFile(rel);
      if (rel === keepRel && ++reads === 2) {
        save = saveDocument(ctx, keepRel, { content: edited, baseHash: base.hash });
        if (!existsSync(lockPathFor(join(root, keepRel)))) await save;
      }
      return answer;
    };

    const merged = await mergeNotes({ ...ctx, files }, { keepId: KEEP, dropId: DROP }).then(
      () => "merged",
      (err: { hint?: string }) => err.hint ?? String(err),
    );
    const saved = await save!;
    const onDisk = readFileSync(join(root, keepRel), "utf8");
    expect(merged).toBe("merged");
    // The save either reached A, or (finding the merged A) kept its text in a draft.
    if (saved.conflict) expect(readFileSync(join(root, saved.draftFile!), "utf8")).toBe(edited);
    else expect(onDisk).toContain("- saved while merging");
    expect(onDisk).toContain("- back off exponentially");
    await ctx.commits.flush();
  });
});
