// Key-level updates of an agent's JSON configuration: Sorvanta sets its own keys and keeps every
// other key as it was. A file that is already right is not rewritten (not even reformatted).
import type { ConfigEdit } from "./configEdit";

export type JsonObject = Record<string, unknown>;

export const isObject = (v: unknown): v is JsonObject => typeof v === "object" && v !== null && !Array.isArray(v);

/** Thrown by an update that meets a key of the wrong kind; the file is then left alone. */
export class JsonShapeError extends Error {}

/** The object under `key`, created when absent. */
export function objectAt(parent: JsonObject, key: string, where: string): JsonObject {
  if (!(key in parent)) parent[key] = {};
  const value = parent[key];
  if (!isObject(value)) throw new JsonShapeError(`"${where}" is not an object`);
  return value;
}

/** The list under `key`, created when absent. */
export function arrayAt(parent: JsonObject, key: string, where: string): unknown[] {
  if (!(key in parent)) parent[key] = [];
  const value = parent[key];
  if (!Array.isArray(value)) throw new JsonShapeError(`"${where}" is not a list`);
  return value;
}

function indentOf(text: string): string {
  return /^([ \t]+)"/m.exec(text)?.[1] ?? "  ";
}

/** Applies `update` to the parsed file (an empty object when there is none yet). */
export function mergeJson(existing: string | null, update: (root: JsonObject) => void): ConfigEdit {
  const bom = existing?.startsWith("\uFEFF") ? "\uFEFF" : "";
  const source = existing === null ? "{}" : existing.slice(bom.length);
  let root: unknown;
  try {
    root = JSON.parse(source);
  } catch (err) {
    return { warning: `it is not valid JSON (${(err as Error).message}); left as it is — fix it, then connect again` };
  }
  if (!isObject(root)) return { warning: "it does not hold a JSON object; left as it is" };
  const before = JSON.stringify(root);
  try {
    update(root);
  } catch (err) {
    if (err instanceof JsonShapeError) return { warning: `${err.message}; left as it is — fix it, then connect again` };
    throw err;
  }
  if (existing !== null && JSON.stringify(root) === before) return { text: existing };
  const eol = existing?.includes("\r\n") ? "\r\n" : "\n";
  const body = JSON.stringify(root, null, existing === null ? 2 : indentOf(existing)).replaceAll("\n", eol);
  const trailing = existing === null || /\r?\n$/.test(existing) ? eol : "";
  return { text: bom + body + trailing };
}
