// The app server on a vault with far more files than folders: it watches folders, not files, so
// it holds a few dozen of the kernel's watches where a watch per file would need hundreds, and
// changes anywhere are still announced. The watch limit itself is machine-wide and is never
// changed here; running out of watches is tested on the folder watcher with a watch function
// that runs out.
import { spawn, type ChildProcess } from "node:child_process";
import { appendFileSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
// @ts-expect-error the generator is plain JavaScript
import { generateVault } from "../../../bench/lib/gen-vault.mjs";
import { serverBundlePath } from "../helpers/bundle";
import { subscribeEvents, type EventSubscription } from "../helpers/eventStream";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

const NOTES = 400;

/** The inotify watches a process holds, from its descriptors' fdinfo. */
function watchesOf(pid: number): number {
  let n = 0;
  for (const fd of readdirSync(`/proc/${pid}/fdinfo`)) {
    try {
      n += readFileSync(`/proc/${pid}/fdinfo/${fd}`, "utf8")
        .split("\n")
        .filter((line) => line.startsWith("inotify wd:")).length;
    } catch {
      // closed meanwhile
    }
  }
  return n;
}

const vaultFiles = NOTES + 40 + 4;

interface Running {
  child: ChildProcess;
  vault: string;
  stderr: string;
  sub: EventSubscription;
}

async function startServer(): Promise<Running> {
  const work = tempDir("sv-watch-limit-");
  const vault = join(work, "vault");
  mkdirSync(vault);
  generateVault(vault, { notes: NOTES, days: 40, projects: 4, git: false });
  const command = [process.execPath, serverBundlePath(), "app", "--port", "0", "--vault", vault];
  const child = spawn(command[0], command.slice(1), {
    env: {
      ...process.env,
      XDG_CONFIG_HOME: join(work, "config"),
      XDG_CACHE_HOME: join(work, "cache"),
      SORVANTA_COMMIT_DELAY_MS: "200",
      SORVANTA_WEB_DIR: join(work, "no-web"),
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const running = { child, vault, stderr: "" } as Running;
  child.stderr!.on("data", (d: Buffer) => (running.stderr += d.toString()));
  const url = await new Promise<string>((resolve, reject) => {
    createInterface({ input: child.stdout! }).once("line", (line) => resolve((JSON.parse(line) as { url: string }).url));
    child.once("exit", (code) => reject(new Error(`server exited with ${code}; stderr: ${running.stderr}`)));
  });
  running.sub = await subscribeEvents(Number(new URL(url).port));
  return running;
}

async function stopRunning(r: Running | undefined): Promise<void> {
  if (!r) return;
  r.sub.close();
  if (r.child.exitCode === null) {
    const gone = new Promise((resolve) => r.child.once("exit", resolve));
    r.child.kill("SIGTERM");
    await gone;
  }
}

const notesIn = (vault: string, folder: string) =>
  readdirSync(join(vault, folder))
    .filter((f) => f.endsWith(".md"))
    .sort()
    .map((f) => `${folder}/${f}`);

/** Edits files in several folders and a folder made now; each must be announced. */
async function editEverywhere({ vault, sub }: Running): Promise<void> {
  // The first change may be caught up with at start rather than seen; once it is announced the
  // watcher is on, and every later change is the watcher's.
  const first = notesIn(vault, "projects/inbox/notes")[0];
  const firstSeen = sub.waitFor((f) => f.includes(first));
  appendFileSync(join(vault, first), "- first\n");
  await firstSeen;

  const edits = [
    notesIn(vault, "projects/project-03/notes").at(-1)!,
    notesIn(vault, "library/notes").at(-1)!,
    "projects/project-02/_index.md",
  ];
  for (const rel of edits) {
    const seen = sub.waitFor((f) => f.includes(rel));
    appendFileSync(join(vault, rel), "- edited by another program\n");
    await seen;
  }

  const fresh = "projects/project-01/notes/drafts/late.md";
  const freshSeen = sub.waitFor((f) => f.includes(fresh));
  mkdirSync(join(vault, "projects/project-01/notes/drafts"));
  writeFileSync(join(vault, fresh), "---\nid: late\n---\n# late\n");
  await freshSeen;
  const later = "projects/project-01/notes/drafts/later.md";
  const laterSeen = sub.waitFor((f) => f.includes(later));
  writeFileSync(join(vault, later), "---\nid: later\n---\n# later\n");
  await laterSeen;
}

describe(`a vault of ${NOTES} notes`, () => {
  let running: Running | undefined;
  beforeAll(async () => {
    running = await startServer();
  });
  afterAll(async () => {
    await stopRunning(running);
    removeTempDirs();
  });

  it("announces changes to files anywhere, with at most one watch per folder", async () => {
    await editEverywhere(running!);
    const watches = watchesOf(running!.child.pid!);
    // Other programs on the machine may hold the user's watches; then there are fewer.
    expect(watches).toBeLessThan(40);
    expect(watches).toBeLessThan(vaultFiles / 10);
  });
});
