// Test support: plays the local server for the document view inside jsdom. Each route answers
// with a body, or with a promise the test resolves when it wants the answer to arrive.
import { vi } from "vitest";

export interface SentRequest {
  method: string;
  path: string;
  body: Record<string, unknown> | undefined;
}

export interface FakeReply {
  status?: number;
  body: unknown;
}

export type FakeHandler = (request: SentRequest) => FakeReply | Promise<FakeReply>;

export function ok(body: unknown): FakeReply {
  return { status: 200, body };
}

/** A reply the test releases by hand, to play slow or out-of-order answers. */
export function deferred() {
  let release!: (reply: FakeReply) => void;
  const promise = new Promise<FakeReply>((resolve) => {
    release = resolve;
  });
  return { promise, release };
}

export function installDocServer(routes: Record<string, FakeHandler>) {
  const requests: SentRequest[] = [];
  vi.stubGlobal("fetch", async (input: string, init: RequestInit = {}) => {
    const method = init.method ?? "GET";
    const path = String(input);
    const request: SentRequest = {
      method,
      path,
      body: typeof init.body === "string" ? (JSON.parse(init.body) as Record<string, unknown>) : undefined,
    };
    requests.push(request);
    const handler = routes[`${method} ${path.split("?")[0]}`];
    if (!handler) throw new TypeError("Failed to fetch");
    const reply = await handler(request);
    // Only what the API client reads; a real Response would drag in stream timers.
    return { status: reply.status ?? 200, text: async () => JSON.stringify(reply.body) };
  });
  return {
    requests,
    routes,
    sent: (method: string, path: string) => requests.filter((r) => r.method === method && r.path.split("?")[0] === path),
  };
}
