// `sorvanta app`: opens the vault, listens on 127.0.0.1 and announces the address, then loads the
// index and builds the app while the shell opens its window. Requests that arrive before that are
// held, never answered from a half-loaded index.
import { realpathSync } from "node:fs";
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import { watchVault } from "../events/vaultWatcher";
import { answerStartupProgress } from "../bootstrap/startupProgress";
import { removeStaleIndexLock } from "../git/staleIndexLock";
import { createApp } from "../http/createApp";
import { RequestsInFlight } from "../http/requestsInFlight";
import { indexCacheFile } from "../index/indexCache";
import { createServices } from "../services/createServices";
import { initVault } from "../vault/initVault";
import { vaultLocation } from "../vault/paths";
import { sweepTempFiles } from "../vault/sweepTempFiles";
import { badRequest } from "../errors";
import { lockVault } from "./instanceLock";
import { flag, onlyFlags, type ParsedArgs } from "./parseArgs";
import { stopWhenStdinEnds } from "./stopWhenStdinEnds";

type Handler = (req: IncomingMessage, res: ServerResponse) => void;

/** How long the watcher waits for the first requests to be answered before it starts anyway. */
const WATCH_AT_THE_LATEST_MS = 3_000;
/** How long loading the search index gives way to the other first requests (bootstrap, today). */
const SEARCH_GIVES_WAY_MS = 1_000;

export async function appCommand(args: ParsedArgs): Promise<void> {
  onlyFlags(args, ["port", "vault"]);
  const portText = flag(args, "port") ?? "0";
  const port = Number(portText);
  if (!/^\d+$/.test(portText) || port > 65535)
    throw badRequest("invalid port", "--port takes a number from 0 to 65535 (0 picks a free port).");
  const vaultDir = vaultLocation(flag(args, "vault"));
  await initVault(vaultDir);
  const vault = realpathSync(vaultDir);
  // One app server per vault; agent commands do not take this lock.
  const lock = lockVault(vault, (line) => process.stderr.write(`sorvanta: ${line}\n`));
  const delay = Number(process.env.SORVANTA_COMMIT_DELAY_MS ?? "1500");
  const ctx = createServices(vault, { commitDelayMs: Number.isFinite(delay) ? delay : 1500 });
  await removeStaleIndexLock(vault);
  // The git state is read on the side while the index loads (git runs in its own processes).
  // Started first: starting a process costs more the larger this one's memory has grown.
  void ctx.syncStatus.refresh();
  const started = Date.now();

  // Requests wait here until the index is loaded and every route module registered.
  let handler: Handler | null = null;
  const waiting: Array<[IncomingMessage, ServerResponse]> = [];
  const inFlight = new RequestsInFlight();
  const server = createServer((req, res) => {
    // The window's question "how far is it?" is answered while everything else waits.
    if (!handler && answerStartupProgress(req, res, ctx.listening.port, () => ({ ready: false, ...ctx.index.loadProgress() }))) return;
    inFlight.track(req, res);
    if (handler) handler(req, res);
    else waiting.push([req, res]);
  });
  // The same connection limits the app server would set itself (long-lived event streams).
  server.keepAliveTimeout = 72_000;
  server.requestTimeout = 0;
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      server.off("error", reject);
      resolve();
    });
  });
  const address = server.address();
  ctx.listening.port = typeof address === "object" && address ? address.port : port;
  process.stdout.write(`${JSON.stringify({ url: `http://127.0.0.1:${ctx.listening.port}/` })}\n`);
  lock?.recordAddress(`http://127.0.0.1:${ctx.listening.port}/`);

  // Route modules build their own indexes from this one when they register, so it loads first.
  await ctx.index.load(indexCacheFile(vault));
  // Loading may not have given the event loop a turn: requests that came in meanwhile (the
  // window's first page) are read now, so that the search index gives way to them below.
  for (let turn = 0; turn < 3; turn++) await new Promise((resolve) => setImmediate(resolve));
  // The search index loads (or is built) once the other first requests are answered; it blocks
  // this thread while it loads, and the window's first page needs only bootstrap and today.
  const search = ctx.search.start(inFlight.idle(SEARCH_GIVES_WAY_MS, (url) => url.startsWith("/api/search")));
  const app = await createApp(ctx);
  await app.ready();
  handler = app.routing as Handler;
  for (const [req, res] of waiting.splice(0)) handler(req, res);
  ctx.log(`vault ${vault}: ${ctx.index.listNotes().length} notes indexed in ${Date.now() - started} ms`);
  // Sweeping folders would slow the start; it waits until requests are answered.
  void sweepTempFiles(vault);
  // Setting up the watcher walks every folder of the vault, which would hold up the first answers
  // and the loading of the search index; it starts once those are done (or a few seconds on, if
  // requests keep coming). What changed on disk meanwhile (since the index was loaded) is caught
  // up with as soon as it watches.
  let watcher: ReturnType<typeof watchVault> | null = null;
  let stopping = false;
  void search
    .catch((err: Error) => ctx.log(`search index: ${err.message}`))
    .then(() => inFlight.idle(WATCH_AT_THE_LATEST_MS))
    .then(async () => {
      if (stopping) return;
      watcher = watchVault(ctx);
      await watcher.ready;
      const missed = ctx.index.changedOnDisk();
      for (const [name, exists] of missed.projects) ctx.index.refreshProjectFolder(name, exists);
      if (missed.files.length > 0) await ctx.files.touched(missed.files);
      // Whatever a previous run wrote but could not commit (it was killed) is committed now.
      ctx.commits.scheduleCommit([]);
    })
    .catch((err: Error) => ctx.log(`watch: ${err.message}`));
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    await watcher?.close();
    await app.close();
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    await ctx.commits.flush();
    process.exit(0);
  };
  process.once("SIGTERM", () => void stop());
  process.once("SIGINT", () => void stop());
  stopWhenStdinEnds(() => void stop());
}
