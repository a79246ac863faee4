import { appendFileSync, mkdirSync, mkdtempSync, renameSync, rmSync, watch, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { FolderWatcher } from "./folderWatcher";

type Kind = "add" | "change" | "unlink" | "addDir" | "unlinkDir";

/** A watcher on a fresh folder that records its events and lets a test wait for one. */
function watched(setUp: (root: string) => void = () => undefined, watchFn?: typeof watch) {
  const root = mkdtempSync(join(tmpdir(), "sv-folders-"));
  setUp(root);
  const events: string[] = [];
  const errors: Error[] = [];
  let waiters: Array<{ wanted: string; done: () => void }> = [];
  const record = (kind: Kind) => (rel: string) => {
    const event = `${kind} ${rel}`;
    events.push(event);
    for (const w of waiters) if (w.wanted === event) w.done();
    waiters = waiters.filter((w) => w.wanted !== event);
  };
  const watcher = new FolderWatcher(
    root,
    (rel) => rel.split("/")[0] === ".git" || rel.endsWith(".tmp"),
    {
      add: record("add"),
      change: record("change"),
      unlink: record("unlink"),
      addDir: record("addDir"),
      unlinkDir: record("unlinkDir"),
      error: (err) => errors.push(err),
    },
    watchFn,
  );
  const until = (...wanted: string[]) =>
    Promise.all(
      wanted.map((w) => (events.includes(w) ? Promise.resolve() : new Promise<void>((done) => waiters.push({ wanted: w, done })))),
    );
  open.push(() => {
    void watcher.close();
    rmSync(root, { recursive: true, force: true });
  });
  return { root, watcher, events, errors, until };
}

const open: Array<() => void> = [];
afterEach(() => open.splice(0).forEach((close) => close()));

describe("FolderWatcher", () => {
  it("watches each folder once, however many files it holds, and announces nothing at start", async () => {
    const w = watched((root) => {
      for (const dir of ["a", "a/b", "c", ".git/objects"]) mkdirSync(join(root, dir), { recursive: true });
      for (let i = 0; i < 200; i++) writeFileSync(join(root, ["a", "a/b", "c"][i % 3], `n${i}.md`), "x");
    });
    await w.watcher.ready;
    // The root, a, a/b and c; .git is left out. Each is watched, or (when other programs on the
    // machine hold every watch the kernel allows) looked at every second instead.
    expect(w.watcher.watchCount + w.watcher.polledCount).toBe(4);
    expect(w.watcher.watchCount).toBeLessThanOrEqual(4);
    expect(w.events).toEqual([]);
  });

  it("tells added, changed and removed files apart, at any depth", async () => {
    const w = watched((root) => {
      mkdirSync(join(root, "projects/alpha"), { recursive: true });
      writeFileSync(join(root, "projects/alpha/_index.md"), "# alpha\n");
    });
    await w.watcher.ready;
    writeFileSync(join(w.root, "projects/alpha/new.md"), "new\n");
    await w.until("add projects/alpha/new.md");
    appendFileSync(join(w.root, "projects/alpha/_index.md"), "- more\n");
    await w.until("change projects/alpha/_index.md");
    // Replaced by rename, the way every write of the server lands.
    writeFileSync(join(w.root, "projects/alpha/new.md.tmp"), "replaced\n");
    renameSync(join(w.root, "projects/alpha/new.md.tmp"), join(w.root, "projects/alpha/new.md"));
    await w.until("change projects/alpha/new.md");
    rmSync(join(w.root, "projects/alpha/new.md"));
    await w.until("unlink projects/alpha/new.md");
    expect(w.events.filter((e) => e.includes(".tmp"))).toEqual([]);
    expect(w.events.filter((e) => e.startsWith("add ") || e.startsWith("unlink "))).toEqual([
      "add projects/alpha/new.md",
      "unlink projects/alpha/new.md",
    ]);
  });

  it("follows folders that come, move and go, with the files inside them", async () => {
    const w = watched((root) => mkdirSync(join(root, "projects")));
    await w.watcher.ready;
    mkdirSync(join(w.root, "projects/beta/deep"), { recursive: true });
    writeFileSync(join(w.root, "projects/beta/deep/one.md"), "1\n");
    await w.until("addDir projects/beta", "add projects/beta/deep/one.md");
    // Watched once it is there: a later write deep inside is seen.
    writeFileSync(join(w.root, "projects/beta/deep/two.md"), "2\n");
    await w.until("add projects/beta/deep/two.md");
    expect(w.watcher.watchCount + w.watcher.polledCount).toBe(4);

    renameSync(join(w.root, "projects/beta"), join(w.root, "projects/gamma"));
    await w.until("unlink projects/beta/deep/one.md", "unlinkDir projects/beta", "addDir projects/gamma", "add projects/gamma/deep/two.md");
    appendFileSync(join(w.root, "projects/gamma/deep/one.md"), "more\n");
    await w.until("change projects/gamma/deep/one.md");

    rmSync(join(w.root, "projects/gamma"), { recursive: true });
    await w.until("unlinkDir projects/gamma/deep", "unlinkDir projects/gamma", "unlink projects/gamma/deep/two.md");
    expect(w.watcher.watchCount + w.watcher.polledCount).toBe(2);
    // Every file announced as added was announced as gone exactly once.
    for (const rel of ["projects/gamma/deep/one.md", "projects/gamma/deep/two.md", "projects/beta/deep/one.md"]) {
      expect(w.events.filter((e) => e === `unlink ${rel}`)).toHaveLength(1);
    }
    // Only a lack of watches may be reported (other programs on the machine may hold them all).
    expect(w.errors.filter((e) => !e.message.startsWith("cannot watch"))).toEqual([]);
  });

  it("looks at the folders it has no watch for, announces their changes, and says so once", async () => {
    // The kernel's watches are shared by all of the user's programs; here only two are left.
    let left = 2;
    const scarce = ((...args: Parameters<typeof watch>) => {
      if (left-- <= 0) throw Object.assign(new Error("ENOSPC: System limit for number of file watchers reached"), { code: "ENOSPC" });
      return watch(...args);
    }) as typeof watch;
    const w = watched((root) => {
      for (const dir of ["a", "b", "b/c", "d"]) mkdirSync(join(root, dir), { recursive: true });
      for (const file of ["a/1.md", "b/2.md", "b/c/3.md", "d/4.md"]) writeFileSync(join(root, file), "x");
    }, scarce);
    await w.watcher.ready;
    expect(w.watcher.watchCount).toBe(2);
    expect(w.watcher.polledCount).toBe(3);

    for (const file of ["a/1.md", "b/2.md", "b/c/3.md", "d/4.md"]) appendFileSync(join(w.root, file), "more\n");
    writeFileSync(join(w.root, "b/c/new.md"), "new");
    rmSync(join(w.root, "d/4.md"));
    await w.until("change a/1.md", "change b/2.md", "change b/c/3.md", "add b/c/new.md", "unlink d/4.md");
    expect(w.errors.map((e) => e.message)).toEqual([expect.stringMatching(/^cannot watch .*ENOSPC.*max_user_watches/)]);
  });

  it("coalesces a burst of writes to one file into few changes", async () => {
    const w = watched((root) => writeFileSync(join(root, "log.md"), ""));
    await w.watcher.ready;
    for (let i = 0; i < 200; i++) appendFileSync(join(w.root, "log.md"), `line ${i}\n`);
    await w.until("change log.md");
    writeFileSync(join(w.root, "marker.md"), "after\n");
    await w.until("add marker.md");
    const changes = w.events.filter((e) => e === "change log.md").length;
    expect(changes).toBeGreaterThanOrEqual(1);
    expect(changes).toBeLessThan(200);
  });
});
