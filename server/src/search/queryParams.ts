// Reads the form-encoded filters of GET requests: each a single text, absent when empty.
import { badRequest } from "../errors";

export function textParam(query: unknown, name: string, maxLength = 500): string {
  const value = (query as Record<string, unknown> | undefined)?.[name];
  if (value === undefined) return "";
  // A repeated key arrives as a list; the page never sends one, so take the last.
  const text = Array.isArray(value) ? String(value[value.length - 1] ?? "") : String(value);
  if (text.length > maxLength) {
    throw badRequest("parameter too long", `The "${name}" parameter is longer than ${maxLength} characters.`);
  }
  return text;
}
