import { describe, expect, it } from "vitest";
import { draftDocument, imageTargets } from "./orphanAssets";

const DOC = "projects/alpha/notes/20250101-aaaaaa.md";

describe("imageTargets: which vault images a document shows", () => {
  it.each([
    ["a relative markdown image", "![a](../assets/x.png)", ["projects/alpha/assets/x.png"]],
    ["percent-encoding and a title", '![a](../assets/a%20b.png "Chart")', ["projects/alpha/assets/a b.png"]],
    ["an angle-bracketed target with a space", "![a](<../assets/a b.png>)", ["projects/alpha/assets/a b.png"]],
    ["an HTML image in single quotes", "<img alt='x' src='../assets/y.svg'>", ["projects/alpha/assets/y.svg"]],
    ["a path into another project", "![a](../../beta/assets/z.png)", ["projects/beta/assets/z.png"]],
    ["web and data links, which are not vault files", "![a](https://example.org/x.png) ![b](data:image/png;base64,AA==)", []],
    ["a path that leaves the vault", "![a](../../../../../etc/x.png)", []],
    ["a plain link, which shows no image", "[a](../assets/x.png)", []],
  ])("%s", (_name, text, expected) => {
    expect(imageTargets(DOC, text)).toEqual(expected);
  });
});

describe("draftDocument: the document a draft was kept for", () => {
  it.each([
    [".sorvanta/drafts/projects--alpha--_index.draft-20250301-101010.md", "projects/alpha/_index.md"],
    [".sorvanta/drafts/library--notes--20250101-aaaaaa.draft-20250301-101010-2.md", "library/notes/20250101-aaaaaa.md"],
    [".sorvanta/drafts/notes.md", null],
  ])("%s", (draft, doc) => {
    expect(draftDocument(draft)).toBe(doc);
  });
});
