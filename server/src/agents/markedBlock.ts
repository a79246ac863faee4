// Sorvanta's part of a markdown file the person also writes (AGENTS.md, CLAUDE.md, a Cursor
// rule): one block between marker comments. Only the block is ever replaced; text outside it is
// the person's and stays byte for byte.
import { appendSeparator, lineEnding, type ConfigEdit } from "./configEdit";

export const BLOCK_BEGIN = "<!-- sorvanta:begin";
export const BLOCK_END = "<!-- sorvanta:end -->";
const BEGIN_LINE = `${BLOCK_BEGIN} — kept up to date by Sorvanta; write your own text outside this block -->`;

interface Line {
  start: number;
  end: number;
  text: string;
}

function linesOf(text: string): Line[] {
  const out: Line[] = [];
  let start = 0;
  while (start < text.length) {
    const nl = text.indexOf("\n", start);
    const end = nl < 0 ? text.length : nl;
    out.push({ start, end: end > start && text[end - 1] === "\r" ? end - 1 : end, text: text.slice(start, end).replace(/\r$/, "") });
    start = end + 1;
  }
  return out;
}

/**
 * Puts `body` into the file's Sorvanta block: replaced where the block is, appended after the
 * person's text where there is none, the whole file when `existing` is null (no file yet).
 */
export function upsertMarkedBlock(existing: string | null, body: string, prefix = ""): ConfigEdit {
  const eol = lineEnding(existing);
  const block = [BEGIN_LINE, body.trim(), BLOCK_END].join("\n").replaceAll("\n", eol);
  if (existing === null) return { text: `${prefix}${block}\n`.replaceAll("\n", eol) };
  const lines = linesOf(existing);
  const begins = lines.filter((l) => l.text.trim().startsWith(BLOCK_BEGIN));
  const ends = lines.filter((l) => l.text.trim() === BLOCK_END);
  if (begins.length === 0 && ends.length === 0) {
    return { text: `${existing}${appendSeparator(existing, eol)}${block}${eol}` };
  }
  if (begins.length !== 1 || ends.length !== 1 || ends[0].start < begins[0].start) {
    return {
      warning:
        "its Sorvanta block markers are broken (one begin line, then one end line, are expected); left as it is — remove the markers or fix them, then connect again",
    };
  }
  return { text: existing.slice(0, begins[0].start) + block + existing.slice(ends[0].end) };
}
