// The app server on a vault with more files than the kernel lets one user watch: it watches
// folders, not files, so changes anywhere are still announced. Where user namespaces are allowed
// the server runs with the watch limit lowered below the number of files; elsewhere (and there
// too) the test counts the watches the server holds.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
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
const WATCH_LIMIT = 64;

const LIMIT_FILE = "/proc/sys/fs/inotify/max_user_watches";
/** Whether `unshare -r` may lower the watch limit here (a user namespace of our own). */
function canLowerLimit(): boolean {
  const probe = spawnSync("unshare", ["-r", "sh", "-c", `echo ${WATCH_LIMIT} > ${LIMIT_FILE} && cat ${LIMIT_FILE}`], { encoding: "utf8" });
  return probe.status === 0 && probe.stdout.trim() === String(WATCH_LIMIT);
}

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

const limited = canLowerLimit();
let child: ChildProcess;
let vault: string;
let stderr = "";
let sub: EventSubscription;
let files = 0;

beforeAll(async () => {
  const work = tempDir("sv-watch-limit-");
  vault = join(work, "vault");
  mkdirSync(vault);
  generateVault(vault, { notes: NOTES, days: 40, projects: 4, git: false });
  files = NOTES + 40 + 4;
  const command = [process.execPath, serverBundlePath(), "app", "--port", "0", "--vault", vault];
  const [file, args] = limited
    ? ["unshare", ["-r", "sh", "-c", `echo ${WATCH_LIMIT} > ${LIMIT_FILE} && exec "$0" "$@"`, ...command]]
    : [command[0], command.slice(1)];
  child = spawn(file, args, {
    env: {
      ...process.env,
      XDG_CONFIG_HOME: join(work, "config"),
      XDG_CACHE_HOME: join(work, "cache"),
      SORVANTA_COMMIT_DELAY_MS: "200",
      SORVANTA_WEB_DIR: join(work, "no-web"),
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  child.stderr!.on("data", (d: Buffer) => (stderr += d.toString()));
  const url = await new Promise<string>((resolve, reject) => {
    createInterface({ input: child.stdout! }).once("line", (line) => resolve((JSON.parse(line) as { url: string }).url));
    child.once("exit", (code) => reject(new Error(`server exited with ${code}; stderr: ${stderr}`)));
  });
  sub = await subscribeEvents(Number(new URL(url).port));
});

afterAll(async () => {
  sub?.close();
  if (child && child.exitCode === null) {
    const gone = new Promise((resolve) => child.once("exit", resolve));
    child.kill("SIGTERM");
    await gone;
  }
  removeTempDirs();
});

const notesIn = (folder: string) =>
  readdirSync(join(vault, folder))
    .filter((f) => f.endsWith(".md"))
    .sort()
    .map((f) => `${folder}/${f}`);

describe(`a vault of ${NOTES} notes${limited ? `, ${WATCH_LIMIT} watches allowed` : ""}`, () => {
  it("announces changes to files anywhere, with one watch per folder", async () => {
    // The first change may be caught up with at start rather than seen; once it is announced the
    // watcher is on, and every later change is the watcher's.
    const first = notesIn("projects/inbox/notes")[0];
    const firstSeen = sub.waitFor((f) => f.includes(first));
    appendFileSync(join(vault, first), "- first\n");
    await firstSeen;

    const edits = [notesIn("projects/project-03/notes").at(-1)!, notesIn("library/notes").at(-1)!, "projects/project-02/_index.md"];
    for (const rel of edits) {
      const seen = sub.waitFor((f) => f.includes(rel));
      appendFileSync(join(vault, rel), "- edited by another program\n");
      await seen;
    }

    // A folder made now is watched too.
    const fresh = "projects/project-01/notes/drafts/late.md";
    const freshSeen = sub.waitFor((f) => f.includes(fresh));
    mkdirSync(join(vault, "projects/project-01/notes/drafts"));
    writeFileSync(join(vault, fresh), "---\nid: late\n---\n# late\n");
    await freshSeen;
    const later = "projects/project-01/notes/drafts/later.md";
    const laterSeen = sub.waitFor((f) => f.includes(later));
    writeFileSync(join(vault, later), "---\nid: later\n---\n# later\n");
    await laterSeen;

    const watches = watchesOf(child.pid!);
    expect(watches).toBeGreaterThan(0);
    expect(watches).toBeLessThan(40);
    expect(watches).toBeLessThan(files / 10);
    expect(stderr).not.toMatch(/cannot watch|ENOSPC/);
  });
});
