// An agent session: one MCP connection, or the command-line calls that share `--session ID` (or
// $SORVANTA_SESSION). Its id goes into every commit of its writes as a trailer.
import { randomBytes } from "node:crypto";
import { badRequest } from "../errors";

const SESSION_ID = /^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$/;

export function isSessionId(value: unknown): value is string {
  return typeof value === "string" && SESSION_ID.test(value);
}

/** A fresh session id: the local start time, then six random hex digits (20261214-093012-a1b2c3). */
export function newSessionId(now = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  const day = `${now.getFullYear()}${pad(now.getMonth() + 1)}${pad(now.getDate())}`;
  const time = `${pad(now.getHours())}${pad(now.getMinutes())}${pad(now.getSeconds())}`;
  return `${day}-${time}-${randomBytes(3).toString("hex")}`;
}

/** The session a command joins: `--session`, else $SORVANTA_SESSION, else none. */
export function sessionFrom(flagValue: string | undefined, env: NodeJS.ProcessEnv = process.env): string | undefined {
  const raw = flagValue ?? (env.SORVANTA_SESSION?.trim() || undefined);
  if (raw === undefined) return undefined;
  if (!isSessionId(raw))
    throw badRequest(
      "invalid session",
      "A session id is 1–64 letters, digits, '.', '_' or '-', starting with a letter or digit (e.g. 20261214-093012-a1b2c3).",
    );
  return raw;
}
