// Generated HTML is parked behind tokens while later inline rules run over the line, so
// no rule can rewrite markup (or KaTeX output) produced by an earlier one.

export class HtmlTokens {
  private readonly mark: string;
  private readonly parts: string[] = [];

  /** `text` is what the rules will scan; the token mark is chosen to never occur in it. */
  constructor(text: string) {
    let mark = "\uE000";
    while (text.includes(mark)) mark += "\uE000";
    this.mark = mark;
  }

  park(html: string): string {
    this.parts.push(html);
    return `${this.mark}${this.parts.length - 1}${this.mark}`;
  }

  restore(text: string): string {
    const mark = this.mark;
    const pattern = new RegExp(`${mark}(\\d+)${mark}`, "g");
    return text.replace(pattern, (_whole, idx: string) => this.parts[Number(idx)] ?? "");
  }
}
