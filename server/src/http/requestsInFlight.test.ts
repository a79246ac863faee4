import { createServer, request, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { afterAll, describe, expect, it } from "vitest";
import { RequestsInFlight } from "./requestsInFlight";

const inFlight = new RequestsInFlight();
const held = new Map<string, ServerResponse>();
const arrived: Array<() => void> = [];
const server = createServer((req, res) => {
  inFlight.track(req, res);
  held.set(req.url ?? "", res);
  for (const wake of arrived.splice(0)) wake();
});
afterAll(async () => {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
});

async function send(path: string): Promise<void> {
  if (!server.listening) await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  const came = new Promise<void>((resolve) => arrived.push(resolve));
  // The test ends by closing the server under the event stream; that reset is expected.
  request({ host: "127.0.0.1", port, path }, (res) => res.resume())
    .on("error", () => undefined)
    .end();
  await came;
}
const answer = (path: string) => held.get(path)!.end("ok");
const settled = (p: Promise<void>) => Promise.race([p.then(() => true), new Promise((r) => setImmediate(() => r(false)))]);

describe("requests in flight", () => {
  it("is idle once every request but the ignored ones is answered; event streams never count", async () => {
    await send("/api/events");
    await send("/api/bootstrap");
    await send("/api/search?q=x");
    const allButSearch = inFlight.idle(60_000, (url) => url.startsWith("/api/search"));
    const all = inFlight.idle(60_000);
    expect(await settled(allButSearch)).toBe(false);
    answer("/api/bootstrap");
    await allButSearch;
    expect(await settled(all)).toBe(false);
    answer("/api/search?q=x");
    await all;
    expect(await settled(inFlight.idle(60_000))).toBe(true);
  });

  it("gives up waiting after the longest wait", async () => {
    await send("/slow");
    await inFlight.idle(10);
    answer("/slow");
  });
});
