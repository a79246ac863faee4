// Small checks on user text shared by the HTTP calls and the agent commands.
import { badRequest } from "../errors";

/** Length in characters as a person counts them (code points, not UTF-16 units). */
export const charCount = (s: string) => [...s].length;

/** A trimmed, single-line text of `min`..`max` characters, or a 400 naming the field. */
export function requireText(value: unknown, field: string, min: number, max: number): string {
  if (value === undefined || value === null) value = "";
  if (typeof value !== "string") throw badRequest(`invalid ${field}`, `The ${field} must be text.`);
  const text = value.replace(/[\r\n]+/g, " ").trim();
  const n = charCount(text);
  if (n < min)
    throw badRequest(
      `missing ${field}`,
      `The ${field} is empty; write ${min === 1 ? "at least one character" : `at least ${min} characters`}.`,
    );
  if (n > max) throw badRequest(`${field} too long`, `The ${field} has ${n} characters; keep it to ${max} at most.`);
  return text;
}

export function optionalText(value: unknown, field: string, max: number): string | undefined {
  if (value === undefined || value === null || value === "") return undefined;
  const text = requireText(value, field, 0, max);
  return text === "" ? undefined : text;
}

/** An agent's name as it may appear in a journal line and a git author. */
export function agentName(value: unknown): string {
  if (value === undefined || value === null || value === "") return "human";
  if (typeof value !== "string" || !/^[A-Za-z0-9._-]{1,40}$/.test(value)) {
    throw badRequest("invalid agent name", "An agent name is 1–40 letters, digits, '.', '_' or '-' (e.g. claude-code).");
  }
  return value;
}
