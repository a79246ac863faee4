// A node's text written as prose must not turn into structure: "---" would become a rule and
// "1. one" a nested list, and the node would vanish or move when the text is read again. Lines
// that markdown would read as the start of a block get a backslash escape ("\---", "1\. one");
// reading the text undoes exactly that escape, so the node shows what was typed, and an author's
// own "\- x" reads as the "- x" it shows. A node that is one whole fenced block (a diagram) is
// meant as that block and stays as written. A heading's text that ends in hashes after a space
// would lose them as the heading's closing sequence; the first of them is escaped the same way.

const BLOCK_STARTS = [
  /^ {0,3}([-*_])(?:[ \t]*\1){2,}[ \t]*$/, // thematic break
  /^ {0,3}[-+*](?:[ \t]|$)/, // bullet
  /^ {0,3}\d{1,9}[.)](?:[ \t]|$)/, // ordered-list marker
  /^ {0,3}#{1,6}(?:[ \t]|$)/, // ATX heading
  /^ {0,3}(?:=+|-+)[ \t]*$/, // setext underline
  /^ {0,3}>/, // block quote
  /^ {0,3}(?:`{3,}|~{3,})/, // code fence
];

/** HTML blocks that run on past blank lines until their end marker, with that marker. */
const SWALLOWING_HTML: [RegExp, RegExp][] = [
  [/^ {0,3}<(?:script|pre|style|textarea)(?:[ \t>]|$)/i, /<\/(?:script|pre|style|textarea)>/i],
  [/^ {0,3}<!--/, /-->/],
  [/^ {0,3}<\?/, /\?>/],
  [/^ {0,3}<![A-Za-z]/, />/],
  [/^ {0,3}<!\[CDATA\[/, /\]\]>/],
];

const FENCE_OPEN = /^ {0,3}(`{3,}|~{3,})/;

function startsBlock(line: string): boolean {
  if (BLOCK_STARTS.some((re) => re.test(line))) return true;
  return SWALLOWING_HTML.some(([start, end]) => start.test(line) && !end.test(line.replace(start, "")));
}

/** Where an escape goes: after the indent, and after the digits of a number ("1\. one"). */
function escapeAt(line: string): number {
  const indent = /^[ \t]*/.exec(line)![0].length;
  const digits = /^\d{1,9}(?=[.)\\])/.exec(line.slice(indent));
  return indent + (digits ? digits[0].length : 0);
}

export function escapeLine(line: string): string {
  if (!startsBlock(line) && unescapeLine(line) === line) return line;
  const at = escapeAt(line);
  return `${line.slice(0, at)}\\${line.slice(at)}`;
}

export function unescapeLine(line: string): string {
  const at = escapeAt(line);
  if (line[at] !== "\\") return line;
  const plain = line.slice(0, at) + line.slice(at + 1);
  // Only our own escape is undone; any other backslash is the author's text.
  return escapeLine(plain) === line ? plain : line;
}

/** True when the text is one fenced block from its first line to its last. */
function wholeFence(lines: string[]): boolean {
  const open = FENCE_OPEN.exec(lines[0]);
  if (!open || lines.length < 2) return false;
  const fence = open[1];
  if (fence[0] === "`" && lines[0].slice(lines[0].indexOf(fence) + fence.length).includes("`")) return false;
  const close = new RegExp(`^ {0,3}${fence[0] === "`" ? "`" : "~"}{${fence.length},}[ \\t]*$`);
  const end = lines.findIndex((line, i) => i > 0 && close.test(line));
  return end === lines.length - 1;
}

function eachLine(md: string, change: (line: string) => string): string {
  const lines = md.split("\n");
  return wholeFence(lines) ? md : lines.map(change).join("\n");
}

/** A node's text as prose that reads back as the same text. */
export function escapeBlockSyntax(md: string): string {
  return eachLine(md, escapeLine);
}

/** The text a node's prose stands for: the escapes that keep it from being structure removed. */
export function unescapeBlockSyntax(md: string): string {
  return eachLine(md, unescapeLine);
}

/** Where a heading's trailing hashes (with any backslashes before them) begin after a space; -1 if none. */
function tailAt(text: string): number {
  return /(?<=^|[ \t])\\*#+(?=[ \t]*$)/.exec(text)?.index ?? -1;
}

export function escapeHeadingTail(text: string): string {
  const at = tailAt(text);
  if (at < 0 || (text[at] === "\\" && unescapeHeadingTail(text) === text)) return text;
  return `${text.slice(0, at)}\\${text.slice(at)}`;
}

export function unescapeHeadingTail(text: string): string {
  const at = tailAt(text);
  if (at < 0 || text[at] !== "\\") return text;
  const plain = text.slice(0, at) + text.slice(at + 1);
  return escapeHeadingTail(plain) === text ? plain : text;
}
