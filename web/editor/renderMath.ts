// TeX in a node line, rendered by KaTeX without trusting the input.
import { unescapeHtml } from "./escapeHtml";
import { HtmlTokens } from "./htmlTokens";
import { loadedKatex } from "./katexLoader";

const DISPLAY_MATH = /\$\$([\s\S]+?)\$\$/g;
const INLINE_MATH = /(^|[^\\$])\$([^\s$][^$\r\n]*?)\$/g;

function katexHtml(escapedFormula: string, displayMode: boolean): string | null {
  const katex = loadedKatex();
  if (!katex) return null;
  try {
    return katex.renderToString(unescapeHtml(escapedFormula), { displayMode, throwOnError: false, trust: false });
  } catch {
    return null;
  }
}

/** Replaces formulas in an escaped line with parked KaTeX HTML; `tokens` restores them. */
export function renderMathTokens(escapedLine: string, tokens: HtmlTokens): string {
  const withDisplay = escapedLine.replace(DISPLAY_MATH, (whole, formula: string) => {
    const html = katexHtml(formula, true);
    return html === null ? whole : tokens.park(html);
  });
  return withDisplay.replace(INLINE_MATH, (whole, before: string, formula: string) => {
    const html = katexHtml(formula, false);
    return html === null ? whole : before + tokens.park(html);
  });
}

/** One escaped line → HTML with its display and inline formulas rendered. */
export function renderMath(escapedLine: string): string {
  const tokens = new HtmlTokens(escapedLine);
  return tokens.restore(renderMathTokens(escapedLine, tokens));
}
