import { describe, expect, it } from "vitest";
import { BLOCK_END, upsertMarkedBlock } from "./markedBlock";

const textOf = (existing: string | null, body: string) => {
  const r = upsertMarkedBlock(existing, body);
  if (!("text" in r)) throw new Error(r.warning);
  return r.text;
};

describe("upsertMarkedBlock", () => {
  it("appends the block after the person's text, then replaces only the block", () => {
    const user = "# My project\n\nRun `make` before committing.\n";
    const first = textOf(user, "rule one");
    expect(first.startsWith(`${user}\n<!-- sorvanta:begin`)).toBe(true);
    expect(first.endsWith(`rule one\n${BLOCK_END}\n`)).toBe(true);
    expect(textOf(first, "rule one")).toBe(first);

    const edited = `${first}\nMy note added later.\n`;
    const second = textOf(edited, "rule two");
    expect(second).toBe(edited.replace("rule one", "rule two"));
  });

  it("creates a file holding only the block, after an optional prefix", () => {
    expect(upsertMarkedBlock(null, "r", "---\nx: 1\n---\n")).toEqual({
      text: expect.stringMatching(/^---\nx: 1\n---\n<!-- sorvanta:begin.*-->\nr\n<!-- sorvanta:end -->\n$/),
    });
  });

  it("keeps CRLF files CRLF and a missing final line break missing", () => {
    const user = "line\r\n";
    const out = textOf(user, "a\nb");
    expect(out.replaceAll("\r\n", "")).not.toContain("\n");
    const noBreak = textOf("text", "a");
    expect(noBreak.startsWith("text\n\n<!--")).toBe(true);
    const inside = `before\n${noBreak.slice(6).trimEnd()}`;
    expect(textOf(inside, "b")).toBe(inside.replace("\na\n", "\nb\n"));
  });

  it.each([
    ["a begin without an end", "<!-- sorvanta:begin -->\nx\n"],
    ["an end without a begin", `x\n${BLOCK_END}\n`],
    ["the end before the begin", `${BLOCK_END}\n<!-- sorvanta:begin -->\n`],
    ["two blocks", `<!-- sorvanta:begin -->\n${BLOCK_END}\n<!-- sorvanta:begin -->\n${BLOCK_END}\n`],
  ])("leaves a file with %s alone", (_name, text) => {
    expect(upsertMarkedBlock(text, "r")).toEqual({ warning: expect.stringMatching(/left as it is/) });
  });
});
