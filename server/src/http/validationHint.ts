// Turns a failed JSON-schema check of a request into a sentence a person can act on, in the same
// {error, hint} shape as every other failure (see errorReply.ts).

/** One failed check as fastify reports it (an ajv error object). */
export interface SchemaIssue {
  keyword: string;
  instancePath: string;
  params: Record<string, unknown>;
  message?: string;
}

const PARTS: Record<string, string> = {
  body: "The request body",
  querystring: "The query",
  params: "The address",
  headers: "The request headers",
};

const TYPE_WORDS: Record<string, string> = {
  string: "a text",
  number: "a number",
  integer: "a whole number",
  boolean: "true or false",
  object: "an object",
  array: "a list",
  null: "null",
};

function typeWords(type: unknown): string {
  const types = Array.isArray(type) ? type : [type];
  return types.map((t) => TYPE_WORDS[String(t)] ?? String(t)).join(" or ");
}

/** `/viewState/folds` → `"viewState.folds"`; the whole part when empty. */
function fieldName(path: string, extra?: unknown): string {
  const parts = path.split("/").filter(Boolean);
  if (typeof extra === "string") parts.push(extra);
  return parts.length ? `"${parts.join(".")}"` : "";
}

function problem(issue: SchemaIssue): string {
  const p = issue.params;
  switch (issue.keyword) {
    case "type":
      return `must be ${typeWords(p.type)}`;
    case "enum":
      return `must be one of: ${(p.allowedValues as unknown[]).map((v) => JSON.stringify(v)).join(", ")}`;
    case "maxLength":
      return `is longer than ${String(p.limit)} characters`;
    case "maxItems":
      return `holds more than ${String(p.limit)} items`;
    default:
      return issue.message ?? "is not valid";
  }
}

export function validationHint(context: string | undefined, issues: readonly SchemaIssue[]): string {
  const part = PARTS[context ?? ""] ?? "The request";
  const issue = issues[0];
  if (!issue) return `${part} is not valid.`;
  if (issue.keyword === "required") return `${part} lacks ${fieldName(issue.instancePath, issue.params.missingProperty)}.`;
  if (issue.keyword === "additionalProperties")
    return `${part} has ${fieldName(issue.instancePath, issue.params.additionalProperty)}, which is not a known field.`;
  const field = fieldName(issue.instancePath);
  return field ? `${part}: ${field} ${problem(issue)}.` : `${part} ${problem(issue)}.`;
}
