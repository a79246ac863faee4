// The web UI's only ways to reach the local server: JSON requests, the change stream,
// file reading for uploads, and links to a note's images.

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

export interface ApiRequestOptions {
  method?: "GET" | "POST" | "PUT" | "PATCH" | "DELETE";
  body?: string;
  headers?: Record<string, string>;
}

/** A server answer outside 200–299; `info` is the whole parsed body. */
export class ApiError extends Error {
  readonly info: unknown;
  readonly status: number;

  constructor(message: string, status: number, info: unknown) {
    super(message);
    this.name = "ApiError";
    this.status = status;
    this.info = info;
  }
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

function errorMessage(status: number, body: unknown): string {
  const record = body !== null && typeof body === "object" ? (body as Record<string, unknown>) : {};
  return nonEmptyText(record.hint) ?? nonEmptyText(record.error) ?? `HTTP ${status}`;
}

/**
 * Every body is parsed as JSON whatever the status, so an empty or HTML answer fails even
 * with a 2xx: that is how the embedded copy's index.html fallback shows up as a failure.
 */
export async function apiRequest<T = unknown>(path: string, options: ApiRequestOptions = {}): Promise<T> {
  // Headers matches names regardless of case, so a caller's own content type replaces ours.
  const headers = new Headers({ "Content-Type": "application/json" });
  for (const [name, value] of Object.entries(options.headers ?? {})) headers.set(name, value);
  const response = await fetch(path, { ...options, headers });
  const text = await response.text();
  const body: unknown = JSON.parse(text);
  if (response.status < 200 || response.status > 299) {
    throw new ApiError(errorMessage(response.status, body), response.status, body);
  }
  return body as T;
}

/** One stream for the caller's whole life; the browser's own reconnection is all there is. */
export function subscribeVaultChanges(callback: (files: unknown[]) => void): () => void {
  const source = new EventSource("/api/events");
  const onChange = (event: MessageEvent) => {
    let files: unknown[] = [];
    try {
      const data: unknown = JSON.parse(String(event.data));
      const listed = data !== null && typeof data === "object" ? (data as { files?: unknown }).files : undefined;
      if (Array.isArray(listed)) files = listed;
    } catch {
      // a malformed event still counts as a change
    }
    callback(files);
  };
  source.addEventListener("vault-changed", onChange as EventListener);
  return () => {
    source.removeEventListener("vault-changed", onChange as EventListener);
    source.close();
  };
}

export function readFileAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("File read failed"));
    reader.readAsDataURL(file);
  });
}

const DIRECT_LINK = /^(https?:\/\/|data:)/i;

/** The image source for `link` as written in the document at `docPath`. */
export function assetUrl(docPath: string, link: string): string {
  if (DIRECT_LINK.test(link)) return link;
  return `/api/assets/raw?doc=${encodeURIComponent(docPath)}&rel=${encodeURIComponent(link)}`;
}
