// @vitest-environment node
// The document sync against a scripted server, driven by random sequences of what people and
// networks do: typing, picks, map edits, outside edits, conflicts, answers and change events in
// any order, dropped connections and slow networks. After every step, and once the network has
// healed and everything is answered, the invariants below must hold.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { DocumentSync } from "./documentSync";
import { ManualClock } from "./manualClock";
import { ScriptedServer, treeOf, type Exchange } from "./scriptedServer";

const PATH = "projects/alpha/notes/plan.md";
const VIEW_ID = "0123456789abcdef0123456789abcdef";
const MIXED_RUNS = 500;
const ALONE_RUNS = 300;

/** What the test knows about the person's edits and the file's history. */
interface World {
  sync: DocumentSync;
  server: ScriptedServer;
  clock: ManualClock;
  /** The last text the person typed or picked. */
  lastTyped: string | null;
  /** The last tree the person made on the map. */
  lastTree: string | null;
  /** Since the last keystroke: an outside edit, a map edit or a draft; the screen may change. */
  screenMayChange: boolean;
  /** A map save's conflict was answered after the last map edit: the tree waiting is let go. */
  mapConflictSinceTree: boolean;
  made: number;
}

type Command = fc.AsyncCommand<object, World>;

/** Lets every answer already given reach the sync, however many steps it takes there. */
const settle = () => new Promise<void>((resolve) => setImmediate(resolve));

const onDiskOrDraft = (world: World, text: string) => world.server.written.has(text) || world.server.drafts.includes(text);

function checkInvariants(world: World) {
  const shown = world.sync.getSnapshot();
  // "Saved" only when the last text typed is on disk or in a draft; after a failed save too.
  if (shown.textStatus === "saved" && world.lastTyped !== null) {
    expect(onDiskOrDraft(world, world.lastTyped), `text saved with ${JSON.stringify(world.lastTyped)} nowhere`).toBe(true);
  }
  if (shown.mapStatus === "saved" && world.lastTree !== null && !world.mapConflictSinceTree) {
    expect(onDiskOrDraft(world, world.lastTree), `map saved with ${JSON.stringify(world.lastTree)} nowhere`).toBe(true);
  }
  // No keystroke vanishes from the screen, whatever echo or answer arrives first, unless the
  // disk version took its place legitimately (an outside edit, a map edit, or a draft holding it).
  if (world.lastTyped !== null && !world.screenMayChange) expect(shown.content).toBe(world.lastTyped);
}

/** One step: `ready` says whether it can happen now (else it does nothing), `act` does it. */
function command(name: string, ready: (world: World) => boolean, act: (world: World) => void | Promise<void>): Command {
  return {
    check: () => true,
    async run(_model, world) {
      if (!ready(world)) return;
      await act(world);
      await settle();
      checkInvariants(world);
    },
    toString: () => name,
  };
}

const loaded = (world: World) => world.sync.getSnapshot().shownPath === PATH;
const always = () => true;
const pick = (list: Exchange[], index: number) => list[index % list.length];
const isConflict = (exchange: Exchange) => (exchange.answer as { conflict?: boolean } | undefined)?.conflict === true;

function takeNext(world: World) {
  const drafts = world.server.drafts.length;
  world.server.takeNext();
  if (world.server.drafts.length > drafts) world.screenMayChange = true;
}

function deliver(world: World, exchange: Exchange) {
  if (exchange.kind === "mindmap" && isConflict(exchange)) world.mapConflictSinceTree = true;
  world.server.deliver(exchange);
}

function typed(world: World, text: string) {
  world.lastTyped = text;
  world.screenMayChange = false;
}

const personAlone = [
  fc.constantFrom("a", "b", " ").map((key) =>
    command(`type ${JSON.stringify(key)}`, loaded, (world) => {
      const text = world.sync.getSnapshot().content + key;
      world.sync.typeText(text, text.length);
      typed(world, text);
    }),
  ),
  fc.constant(
    command("pick a note link", loaded, (world) => {
      const text = `${world.sync.getSnapshot().content}[[n${(world.made += 1)}]]`;
      world.sync.replaceText(text);
      typed(world, text);
    }),
  ),
];

const network = [
  fc.constant(command("the server takes the next request", (world) => world.server.untaken.length > 0, takeNext)),
  fc.nat().map((index) =>
    command(
      `answer #${index} arrives`,
      (world) => world.server.answerable.length > 0,
      (world) => deliver(world, pick(world.server.answerable, index)),
    ),
  ),
  fc.constant(
    command(
      "a change event arrives",
      (world) => world.server.events > 0,
      (world) => {
        world.server.events -= 1;
        world.sync.outsideChange();
      },
    ),
  ),
  fc.nat().map((index) =>
    command(
      `connection #${index} drops`,
      (world) => world.server.exchanges.length > 0,
      (world) => world.server.drop(pick(world.server.exchanges, index)),
    ),
  ),
  fc
    .integer({ min: 100, max: 3000 })
    .map((ms) => command(`slow network: ${ms} ms pass with answers held`, always, (world) => world.clock.advance(ms, settle))),
];

const othersAndTheMap = [
  fc.constant(
    command("edit the map", loaded, (world) => {
      const text = `${world.sync.getSnapshot().content}#m${(world.made += 1)}`;
      world.sync.saveTree(treeOf(text));
      world.lastTree = text;
      world.mapConflictSinceTree = false;
      world.screenMayChange = true;
    }),
  ),
  fc.constant(
    command("another program edits the file", loaded, (world) => {
      world.server.writeOutside(`outside ${(world.made += 1)}`);
      world.screenMayChange = true;
    }),
  ),
  fc.constant(
    command(
      "a conflict: the file changes just before the server takes a save",
      (world) => ["editor", "mindmap"].includes(world.server.untaken[0]?.kind ?? ""),
      (world) => {
        world.server.writeOutside(`outside ${(world.made += 1)}`);
        world.screenMayChange = true;
        takeNext(world);
      },
    ),
  ),
];

/** The network heals: every request is taken and answered, every event and timer runs. */
async function drain(world: World) {
  const { server, clock } = world;
  for (let step = 0; step < 5000; step += 1) {
    if (server.untaken.length > 0) {
      takeNext(world);
    } else if (server.answerable.length > 0) {
      deliver(world, server.answerable[0]);
    } else if (server.events > 0) {
      server.events -= 1;
      world.sync.outsideChange();
    } else if (clock.nextDue !== null) {
      await clock.advance(clock.nextDue - clock.now, settle);
    } else {
      return;
    }
    await settle();
  }
  throw new Error("the sync never came to rest");
}

/** Opens the document, runs the steps, lets the network heal; returns what happened. */
async function play(steps: Iterable<Command>): Promise<World> {
  const server = new ScriptedServer("start");
  const clock = new ManualClock();
  const sync = new DocumentSync({ api: server, clock, viewId: VIEW_ID, notify: () => {} });
  const world: World = {
    sync,
    server,
    clock,
    lastTyped: null,
    lastTree: null,
    screenMayChange: false,
    mapConflictSinceTree: false,
    made: 0,
  };
  sync.open(PATH);
  server.deliver(server.takeNext() as Exchange);
  await settle();
  await fc.asyncModelRun(() => ({ model: {}, real: world }), steps);
  await drain(world);
  const shown = sync.getSnapshot();
  expect([shown.textStatus, shown.mapStatus]).toEqual(["saved", "saved"]);
  if (world.lastTyped !== null) expect(onDiskOrDraft(world, world.lastTyped)).toBe(true);
  if (world.lastTree !== null && !world.mapConflictSinceTree) expect(onDiskOrDraft(world, world.lastTree)).toBe(true);
  // Once everything is answered the screen shows the file.
  expect(shown.content).toBe(server.content);
  return world;
}

describe("document sync, as a model", () => {
  it(`keeps what is typed and drawn on disk or in a draft, and says saved only when it is (${MIXED_RUNS} runs)`, async () => {
    await fc.assert(
      fc.asyncProperty(fc.commands([...personAlone, ...othersAndTheMap, ...network], { maxCommands: 80, size: "large" }), async (steps) => {
        await play(steps);
      }),
      { numRuns: MIXED_RUNS },
    );
  }, 60_000);

  it(`ends with the last text typed on disk when nobody else writes, echoes and answers in any order (${ALONE_RUNS} runs)`, async () => {
    await fc.assert(
      fc.asyncProperty(fc.commands([...personAlone, ...network], { maxCommands: 80, size: "large" }), async (steps) => {
        const world = await play(steps);
        if (world.lastTyped !== null) expect(world.server.content).toBe(world.lastTyped);
        // This view's own saves, seen on disk before or after their answers, are never a conflict.
        expect(world.server.drafts).toEqual([]);
      }),
      { numRuns: ALONE_RUNS },
    );
  }, 60_000);
});
