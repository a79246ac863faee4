// A byte-order mark and YAML front matter are not markdown: the outline keeps them as the
// document's lead, and the parser only sees what follows.

const FENCE_OPEN = /^---[ \t]*(\r\n|\n)/;
const FENCE_CLOSE = /^(?:---|\.\.\.)[ \t]*(?:\r\n|\n|$)/gm;

export function preambleLength(source: string): number {
  let at = source.startsWith("\uFEFF") ? 1 : 0;
  const open = FENCE_OPEN.exec(source.slice(at));
  if (!open) return at;
  const bodyStart = at + open[0].length;
  FENCE_CLOSE.lastIndex = bodyStart;
  const close = FENCE_CLOSE.exec(source);
  if (!close) return at;
  at = close.index + close[0].length;
  return at;
}

/** The front matter's YAML text, or null when the document has none. */
export function frontMatterText(source: string): string | null {
  const end = preambleLength(source);
  const start = source.startsWith("\uFEFF") ? 1 : 0;
  if (end <= start) return null;
  const open = FENCE_OPEN.exec(source.slice(start))!;
  const inner = source.slice(start + open[0].length, end);
  return inner.replace(/(?:^|\r?\n)(?:---|\.\.\.)[ \t]*(?:\r?\n)?$/, "");
}
