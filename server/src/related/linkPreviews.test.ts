import { describe, expect, it } from "vitest";
import { linkPreviews } from "./linkPreviews";

describe("link previews", () => {
  it.each([
    [
      "a labelled web link",
      "See [the docs](https://example.com/guide).",
      { kind: "link", title: "the docs", url: "https://example.com/guide", subtitle: "example.com" },
    ],
    [
      "a bare link without its full stop",
      "Read https://www.example.org/a.",
      { kind: "link", title: "example.org/a", url: "https://www.example.org/a" },
    ],
    [
      "a GitHub issue",
      "Bug: https://github.com/acme/tool/issues/42",
      { kind: "github", title: "acme/tool #42", subtitle: "GitHub issue · acme/tool #42" },
    ],
    [
      "a GitHub repository",
      "[repo](https://github.com/acme/tool)",
      { kind: "github", title: "repo", subtitle: "GitHub repository · acme/tool" },
    ],
    [
      "a code snippet",
      "```ts\nconst a = 1;\nconst b = 2;\n```\n",
      { kind: "code", title: "ts", metrics: { lines: 2 }, snippet: "const a = 1;\nconst b = 2;" },
    ],
    ["a diagram", "```mermaid\ngraph TD\n```\n", { kind: "diagram", title: "mermaid" }],
  ])("%s", (_name, body, expected) => {
    expect(linkPreviews({ body })).toEqual([expect.objectContaining(expected)]);
  });

  it("makes no card for links that are not web links, images, or links inside code", () => {
    const body =
      "[x](javascript:alert(1)) [y](file:///etc/passwd) ![pic](https://example.com/p.png)\n```\nhttps://example.com/in-code\n```\n";
    expect(linkPreviews({ body }).map((p) => p.kind)).toEqual(["code"]);
  });

  it("names the note's code commit and lists each link once", () => {
    const previews = linkPreviews({ body: "https://a.example/x https://a.example/x", commit: "0123456789abcdef0123" });
    expect(previews.map((p) => [p.kind, p.title])).toEqual([
      ["link", "a.example/x"],
      ["commit", "0123456789ab"],
    ]);
  });
});
