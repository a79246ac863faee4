import katex from "katex";
import { beforeAll, beforeEach, describe, expect, it } from "vitest";
import { loadKatex } from "./katexLoader";
import { diagramCache } from "./renderMermaid";
import { renderNodeMarkdown } from "./renderNodeMarkdown";

const DOC = "proj/notes/x.md";
const raw = (rel: string) => `/api/assets/raw?doc=proj%2Fnotes%2Fx.md&amp;rel=${rel}`;

beforeAll(async () => {
  await loadKatex();
});
beforeEach(() => diagramCache.clear());

describe("renderNodeMarkdown lines", () => {
  it.each([
    ["plain text", "hello", '<div class="sv-mind-line">hello</div>'],
    ["empty line", "a\n\nb", '<div class="sv-mind-line">a</div><div class="sv-mind-line">&nbsp;</div><div class="sv-mind-line">b</div>'],
    ["bold then code", "**B** `c*d`", '<div class="sv-mind-line"><strong>B</strong> <code>c*d</code></div>'],
    [
      "note link keeps its letter case",
      "see [[20251213-A1B2C3]]",
      '<div class="sv-mind-line">see <span class="sv-wikilink-chip" data-note-id="20251213-A1B2C3">[[20251213-A1B2C3]]</span></div>',
    ],
    ["short date is no link", "[[2025121-a1b2c3]]", '<div class="sv-mind-line">[[2025121-a1b2c3]]</div>'],
    ["short hex is no link", "[[20251213-a1b]]", '<div class="sv-mind-line">[[20251213-a1b]]</div>'],
    ["italic, links, headings and quotes stay text", "# _i_ [l](u) > q", '<div class="sv-mind-line"># _i_ [l](u) &gt; q</div>'],
    [
      "lone image",
      "  ![a<b](assets/a b.png)  ",
      `<div class="sv-mind-img-wrap"><img class="sv-mind-img" src="${raw("assets%2Fa%20b.png")}" alt="a&lt;b"></div>`,
    ],
    [
      "inline image with & in its name is escaped once",
      "x ![p](assets/a&b.png)",
      `<div class="sv-mind-line">x <img class="sv-mind-img-inline" src="${raw("assets%2Fa%26b.png")}" alt="p"></div>`,
    ],
    [
      "web image stays as written",
      "![w](https://e.x/a.png?a=1&b=2)",
      '<div class="sv-mind-img-wrap"><img class="sv-mind-img" src="https://e.x/a.png?a=1&amp;b=2" alt="w"></div>',
    ],
  ])("%s", (_name, markdown, html) => {
    expect(renderNodeMarkdown(markdown, DOC).html).toBe(html);
  });

  it("escapes every piece of note text", () => {
    const { html } = renderNodeMarkdown('<script>alert(1)</script> "q" <img src=x onerror=y>', DOC);
    expect(html).not.toMatch(/<script|<img src=x/);
    expect(html).toContain("&lt;script&gt;");
  });

  it("renders math, then leaves KaTeX output alone", () => {
    const { html } = renderNodeMarkdown("$a*b$ **c**", DOC);
    const math = katex.renderToString("a*b", { throwOnError: false, trust: false });
    expect(html).toBe(`<div class="sv-mind-line">${math} <strong>c</strong></div>`);
  });

  it("does not render math inside an image address", () => {
    const { html } = renderNodeMarkdown("![p](a$b$c.png)", DOC);
    expect(html).not.toContain("katex");
  });
});

describe("renderNodeMarkdown diagrams", () => {
  const two = "```mermaid\ngraph TD\nA-->B\n```\ntext\n```Mermaid\t\n  C-->D  \n```";

  it("numbers the diagrams in order and shows their source until rendered", () => {
    const { html, mermaidBlocks } = renderNodeMarkdown(two, DOC);
    expect(mermaidBlocks).toEqual(["graph TD\nA-->B", "C-->D"]);
    expect(html).toBe(
      '<div class="sv-mermaid-box" data-mmd-idx="0" title="Click to edit Mermaid diagram"><pre class="sv-mmd-loading">graph TD\nA--&gt;B</pre></div>' +
        '<div class="sv-mind-line">text</div>' +
        '<div class="sv-mermaid-box" data-mmd-idx="1" title="Click to edit Mermaid diagram"><pre class="sv-mmd-loading">C--&gt;D</pre></div>',
    );
  });

  it("puts cached SVG in at once", () => {
    diagramCache.set("C-->D", "<svg id='cached'></svg>");
    const { html } = renderNodeMarkdown(two, DOC);
    expect(html).toContain(`data-mmd-idx="1" title="Click to edit Mermaid diagram"><svg id='cached'></svg></div>`);
  });

  it("makes a box only for a diagram alone on its line", () => {
    const { html, mermaidBlocks } = renderNodeMarkdown("see ```mermaid\nA\n``` here", DOC);
    expect(mermaidBlocks).toEqual(["A"]);
    expect(html).not.toContain("sv-mermaid-box");
  });

  it("cannot be fooled by text that looks like a placeholder", () => {
    const { html } = renderNodeMarkdown("\uE0010\uE001\n```mermaid\nA\n```", DOC);
    expect(html.match(/sv-mermaid-box/g)).toHaveLength(1);
  });
});
