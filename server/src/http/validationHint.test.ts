import { describe, expect, it } from "vitest";
import { validationHint, type SchemaIssue } from "./validationHint";

const issue = (keyword: string, instancePath: string, params: Record<string, unknown>, message?: string): SchemaIssue => ({
  keyword,
  instancePath,
  params,
  message,
});

describe("the hint of a request that fails its schema", () => {
  it.each([
    ["body", issue("type", "/text", { type: "string" }), 'The request body: "text" must be a text.'],
    ["body", issue("type", "/tags", { type: ["string", "array", "null"] }), 'The request body: "tags" must be a text or a list or null.'],
    ["body", issue("type", "", { type: "object" }), "The request body must be an object."],
    ["body", issue("required", "", { missingProperty: "path" }), 'The request body lacks "path".'],
    [
      "body",
      issue("additionalProperties", "/viewState", { additionalProperty: "x" }),
      'The request body has "viewState.x", which is not a known field.',
    ],
    ["querystring", issue("type", "/q", { type: "string" }), 'The query: "q" must be a text.'],
    ["params", issue("enum", "/kind", { allowedValues: ["a", "b"] }), 'The address: "kind" must be one of: "a", "b".'],
    ["body", issue("maxLength", "/title", { limit: 60 }), 'The request body: "title" is longer than 60 characters.'],
    [undefined, issue("pattern", "/id", {}, 'must match pattern "^x$"'), 'The request: "id" must match pattern "^x$".'],
  ])("%s %j reads %j", (context, failed, hint) => {
    expect(validationHint(context, [failed])).toBe(hint);
  });
});
