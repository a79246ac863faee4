// Test support: a stand-in for the local server inside jsdom, where neither a same-origin
// server nor EventSource exists. Routes answer by "METHOD /path"; events are pushed by hand.
import { vi } from "vitest";

export interface FakeAnswer {
  status?: number;
  body?: unknown;
  /** Raw body text, sent instead of JSON. */
  raw?: string;
}

export type FakeRoute = FakeAnswer | ((request: RecordedRequest) => FakeAnswer | Promise<FakeAnswer>);

export interface RecordedRequest {
  method: string;
  path: string;
  headers: Headers;
  body: unknown;
}

class FakeEventSource extends EventTarget {
  static open = new Set<FakeEventSource>();
  readonly url: string;
  closed = false;

  constructor(url: string) {
    super();
    this.url = url;
    FakeEventSource.open.add(this);
  }

  close() {
    this.closed = true;
    FakeEventSource.open.delete(this);
  }
}

export function installFakeServer(routes: Record<string, FakeRoute>) {
  const requests: RecordedRequest[] = [];
  FakeEventSource.open.clear();

  vi.stubGlobal("EventSource", FakeEventSource);
  vi.stubGlobal("fetch", async (input: string, init: RequestInit = {}) => {
    const method = init.method ?? "GET";
    const path = String(input);
    const request: RecordedRequest = {
      method,
      path,
      headers: new Headers(init.headers),
      body: typeof init.body === "string" ? JSON.parse(init.body) : undefined,
    };
    requests.push(request);
    const route = routes[`${method} ${path.split("?")[0]}`];
    if (route === undefined) throw new TypeError("Failed to fetch");
    const answer = typeof route === "function" ? await route(request) : route;
    const text = answer.raw ?? JSON.stringify(answer.body ?? {});
    return new Response(text, { status: answer.status ?? 200 });
  });

  return {
    requests,
    routes,
    /** Sends one server-sent event to every open stream. */
    emit(eventName: string, data: string) {
      for (const source of FakeEventSource.open) source.dispatchEvent(new MessageEvent(eventName, { data }));
    },
    openStreams: () => [...FakeEventSource.open],
    calls: (method: string, path: string) => requests.filter((r) => r.method === method && r.path === path),
  };
}
