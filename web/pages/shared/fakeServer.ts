import { vi } from "vitest";

/** One request as the fake server saw it; `body` is the parsed JSON, or undefined without one. */
export interface SeenRequest {
  method: string;
  path: string;
  body: unknown;
}

export interface FakeAnswer {
  status?: number;
  body: unknown;
}

export type FakeHandler = (request: SeenRequest) => FakeAnswer | Promise<FakeAnswer>;

/**
 * Plays the local server for the page tests: replaces window.fetch, records every request in
 * order and answers with the handler's JSON. Undo with vi.unstubAllGlobals().
 */
export function stubServer(handler: FakeHandler): SeenRequest[] {
  const seen: SeenRequest[] = [];
  vi.stubGlobal("fetch", async (input: RequestInfo | URL, init?: RequestInit) => {
    const text = init?.body === undefined || init.body === null ? undefined : String(init.body);
    const request: SeenRequest = {
      method: init?.method ?? "GET",
      path: String(input),
      body: text === undefined ? undefined : (JSON.parse(text) as unknown),
    };
    seen.push(request);
    const answer = await handler(request);
    return new Response(JSON.stringify(answer.body), {
      status: answer.status ?? 200,
      headers: { "Content-Type": "application/json" },
    });
  });
  return seen;
}

/** The requests as "METHOD path" lines, for compact order assertions. */
export function requestLines(seen: readonly SeenRequest[]): string[] {
  return seen.map((request) => `${request.method} ${request.path}`);
}
