// A line diff of two texts (Myers' O(ND) shortest edit script), and its folding into what a
// proposal card shows: changed lines with a few lines of context, long unchanged runs folded.

export type DiffLine =
  | { kind: "same"; text: string; oldLine: number; newLine: number }
  | { kind: "del"; text: string; oldLine: number }
  | { kind: "add"; text: string; newLine: number };

/** Beyond this many edits the middle is shown as removed, then added: still right, and fast on big rewrites. */
export const MAX_EDITS = 1000;

/** A text's lines; a final line break ends the last line instead of starting an empty one. */
export function splitLines(text: string): string[] {
  if (text === "") return [];
  const lines = text.split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  return lines;
}

type Edit = "same" | "del" | "add";

/** The shortest edit script turning `a` into `b`, or null when it needs more than `maxEdits` edits. */
function shortestEdits(a: string[], b: string[], maxEdits: number): Edit[] | null {
  const n = a.length;
  const m = b.length;
  const limit = Math.min(n + m, maxEdits);
  const offset = limit + 1;
  const v = new Int32Array(2 * limit + 3);
  // After each round d, the furthest x reached on diagonals -d..d, kept to walk back.
  const rounds: Int32Array[] = [];
  for (let d = 0; d <= limit; d++) {
    for (let k = -d; k <= d; k += 2) {
      let x = k === -d || (k !== d && v[offset + k - 1] < v[offset + k + 1]) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      let y = x - k;
      while (x < n && y < m && a[x] === b[y]) {
        x++;
        y++;
      }
      v[offset + k] = x;
      if (x >= n && y >= m) {
        rounds.push(v.slice(offset - d, offset + d + 1));
        return walkBack(rounds, n, m);
      }
    }
    rounds.push(v.slice(offset - d, offset + d + 1));
  }
  return null;
}

function walkBack(rounds: Int32Array[], n: number, m: number): Edit[] {
  const edits: Edit[] = [];
  let x = n;
  let y = m;
  for (let d = rounds.length - 1; d > 0; d--) {
    const prev = rounds[d - 1];
    const at = (k: number) => prev[k + d - 1];
    const k = x - y;
    const down = k === -d || (k !== d && at(k - 1) < at(k + 1));
    const prevK = down ? k + 1 : k - 1;
    const prevX = at(prevK);
    const prevY = prevX - prevK;
    while (x > (down ? prevX : prevX + 1) && y > (down ? prevY + 1 : prevY)) {
      edits.push("same");
      x--;
      y--;
    }
    edits.push(down ? "add" : "del");
    x = prevX;
    y = prevY;
  }
  for (; x > 0; x--) edits.push("same");
  return edits.reverse();
}

/** The lines of `before` and `after`, each marked kept, removed or added, in reading order. */
export function lineDiff(before: string, after: string, maxEdits = MAX_EDITS): DiffLine[] {
  const a = splitLines(before);
  const b = splitLines(after);
  // Common head and tail need no search; most proposals change a part of a document.
  let head = 0;
  while (head < a.length && head < b.length && a[head] === b[head]) head++;
  let tail = 0;
  while (tail < a.length - head && tail < b.length - head && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail++;
  const midA = a.slice(head, a.length - tail);
  const midB = b.slice(head, b.length - tail);
  const middle: Edit[] = shortestEdits(midA, midB, maxEdits) ?? [...midA.map((): Edit => "del"), ...midB.map((): Edit => "add")];
  const edits: Edit[] = [...Array<Edit>(head).fill("same"), ...middle, ...Array<Edit>(tail).fill("same")];
  const lines: DiffLine[] = [];
  let i = 0;
  let j = 0;
  for (const edit of edits) {
    if (edit === "same") lines.push({ kind: "same", text: a[i], oldLine: ++i, newLine: ++j });
    else if (edit === "del") lines.push({ kind: "del", text: a[i], oldLine: ++i });
    else lines.push({ kind: "add", text: b[j], newLine: ++j });
  }
  return lines;
}

export type DiffRow = { line: DiffLine } | { fold: DiffLine[] };

/**
 * The rows a card shows: every changed line with `context` unchanged lines around it; a longer
 * unchanged run becomes one fold holding its lines, so it can be opened in place.
 */
export function foldDiff(lines: DiffLine[], context = 3): DiffRow[] {
  const rows: DiffRow[] = [];
  let start = 0;
  while (start < lines.length) {
    if (lines[start].kind !== "same") {
      rows.push({ line: lines[start++] });
      continue;
    }
    let end = start;
    while (end < lines.length && lines[end].kind === "same") end++;
    const keepBefore = start === 0 ? 0 : context;
    const keepAfter = end === lines.length ? 0 : context;
    const run = lines.slice(start, end);
    if (run.length <= keepBefore + keepAfter + 1) {
      for (const line of run) rows.push({ line });
    } else {
      for (const line of run.slice(0, keepBefore)) rows.push({ line });
      rows.push({ fold: run.slice(keepBefore, run.length - keepAfter) });
      for (const line of run.slice(run.length - keepAfter)) rows.push({ line });
    }
    start = end;
  }
  return rows;
}
