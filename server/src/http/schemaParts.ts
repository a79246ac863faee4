// Building blocks of the routes' JSON schemas. A schema states the shape of a request (which keys
// a route reads and their JSON types); the rules on values (lengths, names, dates, known words)
// stay with the domain, whose messages say what to do. A key whose type the domain already checks
// with a message of its own is left open here, so that message still reaches the person.
// Values are never coerced (see createApp.ts): "true" is not true.

export type JsonSchema = Record<string, unknown>;

export const text: JsonSchema = { type: "string" };
/** A text that may be left out as null, as the domain reads null as "not given". */
export const optionalText: JsonSchema = { type: ["string", "null"] };
export const flag: JsonSchema = { type: "boolean" };
/** Any JSON value: the domain checks it and says what it wants. */
export const checkedByDomain: JsonSchema = {};

/** A JSON object body with these keys (others are ignored, as they always were). */
export function body(properties: Record<string, JsonSchema>): JsonSchema {
  return { type: "object", properties };
}

/** Form-encoded query keys: a text each, or a list when the key is repeated (the last counts). */
export function query(...names: string[]): JsonSchema {
  const value = { anyOf: [{ type: "string" }, { type: "array", items: { type: "string" } }] };
  return { type: "object", properties: Object.fromEntries(names.map((n) => [n, value])) };
}

/** Path parameters, each a text (decoded once by the router). */
export function params(...names: string[]): JsonSchema {
  return { type: "object", properties: Object.fromEntries(names.map((n) => [n, text])), required: names };
}
