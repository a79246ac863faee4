import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { parseNote } from "../../src/notes/noteDocument";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

afterAll(() => removeTempDirs());

const ROUNDS = 5;

/** Fires writes of every kind until the server stops answering; `onAnswer` counts the answers. */
async function writeUntilDead(s: RunningServer, round: number, onAnswer: (answered: number) => void): Promise<void> {
  let i = 0;
  let answered = 0;
  const request: RunningServer["request"] = async (...args) => {
    const res = await s.request(...args);
    onAnswer(++answered);
    return res as never;
  };
  try {
    for (;;) {
      i++;
      const note = await request<{ id: string }>("POST", "/api/notes", {
        project: "inbox",
        type: "experiment",
        title: `Round ${round} note ${i}`,
        conclusion: "x".repeat(100),
        bullets: ["p".repeat(250), "q".repeat(250)],
      });
      await Promise.all([
        request("POST", "/api/journal", { text: `round ${round} line ${i} ${"z".repeat(100)}` }),
        note.status === 201 ? request("PATCH", `/api/notes/${note.body.id}`, { reviewed: true }) : null,
        request("POST", "/api/projects/create", { name: `r${round}p${i}` }),
      ]);
    }
  } catch {
    // connection refused: the server is gone
  }
}

function noteFiles(vault: string): string[] {
  const out: string[] = [];
  for (const p of readdirSync(join(vault, "projects"))) {
    const dir = join(vault, "projects", p, "notes");
    if (existsSync(dir)) for (const f of readdirSync(dir)) if (f.endsWith(".md") && !f.startsWith(".")) out.push(join(dir, f));
  }
  return out;
}

describe("a server killed with SIGKILL in the middle of writes", () => {
  it("leaves every file whole, and the next start indexes and commits everything", async () => {
    const vault = join(tempDir(), "vault");
    for (let round = 0; round < ROUNDS; round++) {
      const s = await startServer({ vault, commitDelayMs: 0 });
      // Killed after a number of answers that differs from round to round, so the kill lands at
      // different points of the cycle of writes, with the next writes in flight.
      let enough!: () => void;
      const killPoint = new Promise<void>((resolve) => (enough = resolve));
      const writing = writeUntilDead(s, round, (answered) => answered === 3 + 5 * round && enough());
      await Promise.race([killPoint, writing]);
      s.child.kill("SIGKILL");
      await writing;
      await s.stop();

      for (const file of noteFiles(vault)) {
        const note = parseNote(readFileSync(file, "utf8"));
        expect(note, file).not.toBeNull();
        expect(note!.bullets.length, file).toBe(2);
        expect(file.endsWith(`${note!.id}.md`)).toBe(true);
      }
      const journalDir = join(vault, "journal");
      for (const y of readdirSync(journalDir)) {
        for (const f of readdirSync(join(journalDir, y)).filter((n) => n.endsWith(".md") && !n.startsWith("."))) {
          for (const line of readFileSync(join(journalDir, y, f), "utf8").split("\n")) {
            if (line.startsWith("- "))
              expect(line).toMatch(
                /^- \d{2}:\d{2} \S+ \[inbox\] (round \d+ line \d+ z{100}|Round \d+ note \d+ \[\[\d{8}-[0-9a-f]{6}\]\])$/u,
              );
          }
        }
      }
    }

    const s = await startServer({ vault, commitDelayMs: 0 });
    try {
      for (const file of noteFiles(vault)) {
        const id = file.slice(file.lastIndexOf("/") + 1, -3);
        expect((await s.request("GET", `/api/notes/${id}`)).status, id).toBe(200);
      }
      await s.request("POST", "/api/journal", { text: "after the storm" });
      await expect
        .poll(() => execFileSync("git", ["status", "--porcelain"], { cwd: vault, encoding: "utf8" }), { timeout: 60_000, interval: 300 })
        .toBe("");
      expect(existsSync(join(vault, ".git/index.lock"))).toBe(false);
      expect(execFileSync("git", ["fsck", "--no-progress"], { cwd: vault, encoding: "utf8" })).not.toMatch(/error|corrupt/i);
    } finally {
      await s.stop();
    }
  }, 180_000);

  it("removes a left-over index.lock at start so commits go on", async () => {
    const vault = join(tempDir(), "vault");
    const first = await startServer({ vault });
    await first.stop();
    writeFileSync(join(vault, ".git/index.lock"), "");
    const s = await startServer({ vault, commitDelayMs: 0 });
    try {
      await s.request("POST", "/api/journal", { text: "commit me" });
      await expect
        .poll(() => execFileSync("git", ["log", "-1", "-p"], { cwd: vault, encoding: "utf8" }), { timeout: 60_000, interval: 300 })
        .toContain("commit me");
      expect(existsSync(join(vault, ".git/index.lock"))).toBe(false);
    } finally {
      await s.stop();
    }
  });
});
