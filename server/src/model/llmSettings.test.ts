import { describe, expect, it } from "vitest";
import { MASKED_SECRET } from "../settings/configStore";
import { mergeLlm } from "./llmSettings";

const stored = { enabled: true, baseUrl: "http://127.0.0.1:11434/v1", model: "qwen2.5:7b", apiKey: "sk-stored" };

describe("mergeLlm", () => {
  it.each([
    ["the mask keeps the stored key", { ...stored, apiKey: MASKED_SECRET }, "sk-stored"],
    ["an absent key keeps the stored key", { model: "m" }, "sk-stored"],
    ["an empty key clears it", { ...stored, apiKey: "" }, undefined],
    ["a new key replaces it", { ...stored, apiKey: " sk-new " }, "sk-new"],
  ])("%s", (_name, incoming, key) => {
    expect(mergeLlm(stored, incoming).apiKey).toBe(key);
  });

  it("carries members it does not know", () => {
    expect(mergeLlm(stored, { ...stored, temperature: 0.1, extra: { a: 1 } })).toMatchObject({ temperature: 0.1, extra: { a: 1 } });
  });

  it.each([
    [{ baseUrl: "ftp://host/v1" }, /http/],
    [{ baseUrl: "file:///etc/passwd" }, /http/],
    [{ baseUrl: "not a url" }, /http/],
    [{ baseUrl: "https://user:pw@api.example.com/v1" }, /API Key/],
    [{ enabled: "yes" }, /true or false/],
    [{ model: "a\nb" }, /one line/],
    [[], /object/],
  ])("refuses %j", (incoming, hint) => {
    expect(() => mergeLlm(stored, incoming)).toThrow(expect.objectContaining({ status: 400, hint: expect.stringMatching(hint) }));
  });
});
