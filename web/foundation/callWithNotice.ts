// One way for an action to reach the server and tell the person how it went: a failure shows the
// server's error and hint as an error notice, and the caller shows its success notice only after
// the call (and whatever follows it) has succeeded.
import { ApiError } from "./api";
import { fieldOf } from "./recordFields";
import type { Notify } from "./useNotice";

export type CallOutcome<T> = { ok: true; answer: T } | { ok: false };

const nonEmpty = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

/** A failure as one line: the server's error and hint when it sent them, else `fallback` and the message. */
export function failureText(error: unknown, fallback: string): string {
  if (error instanceof ApiError) {
    const what = nonEmpty(fieldOf(error.info, "error"));
    const hint = nonEmpty(fieldOf(error.info, "hint"));
    if (what && hint) return hint.toLowerCase().startsWith(what.toLowerCase()) ? hint : `${what}: ${hint}`;
    return hint || what || error.message || fallback;
  }
  const message = error instanceof Error ? error.message.trim() : "";
  return message ? `${fallback}: ${message}` : fallback;
}

/** Runs `call`; on failure shows the error notice (replacing any earlier notice) and answers not ok. */
export async function callWithNotice<T>(notify: Notify, call: () => Promise<T>, fallback: string): Promise<CallOutcome<T>> {
  try {
    return { ok: true, answer: await call() };
  } catch (error) {
    notify(failureText(error, fallback), { tone: "error" });
    return { ok: false };
  }
}
