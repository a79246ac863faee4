import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { subscribeEvents, type EventSubscription } from "../helpers/eventStream";
import { runCli } from "../helpers/runCli";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs } from "../helpers/tempDirs";

let s: RunningServer;
let sub: EventSubscription;
beforeAll(async () => {
  s = await startServer();
  sub = await subscribeEvents(s.port);
});
afterAll(async () => {
  sub.close();
  await s.stop();
  removeTempDirs();
});

const isJournal = (f: string) => /^journal\/\d{4}\/\d{4}-\d{2}-\d{2}\.md$/.test(f);

describe("GET /api/events", () => {
  it("announces the server's own writes", async () => {
    const seen = sub.waitFor((files) => files.some(isJournal));
    await s.request("POST", "/api/journal", { text: "an event please" });
    expect((await seen).files.some(isJournal)).toBe(true);
  });

  it("announces a line appended by an agent command in another process", async () => {
    const seen = sub.waitFor((files) => files.some(isJournal));
    const res = await runCli(["log", "agent was here", "--by", "codex", "--vault", s.vault]);
    expect(res.code, res.stderr).toBe(0);
    await seen;
  });

  it("announces a file edited by another program, and coalesces a burst into few events", async () => {
    const target = "projects/inbox/_index.md";
    const seen = sub.waitFor((files) => files.includes(target));
    const before = sub.events.length;
    for (let i = 0; i < 20; i++) writeFileSync(join(s.vault, target), `# inbox\n\nedit ${i}\n`);
    await seen;
    // A file written after the burst: once its event is in, the burst's events are too.
    const marker = "work/after-the-burst.md";
    const markerSeen = sub.waitFor((files) => files.includes(marker), 60_000);
    writeFileSync(join(s.vault, marker), "done\n");
    await markerSeen;
    expect(sub.events.length - before).toBeLessThan(10);
  });

  it("sends no temporary or lock files", () => {
    const all = sub.events.flatMap((e) => e.files);
    expect(all.filter((f) => /\.~sv-|\.sv-lock|^\.git\//.test(f))).toEqual([]);
  });
});
