// The text side of merging note B into note A: A's key points grow by B's that A lacks.

const normal = (point: string) =>
  point
    .toLowerCase()
    .replace(/\s+/g, " ")
    .replace(/[\s.;:,!?。；：，！？]+$/u, "")
    .trim();

/** B's key points that A does not already have (compared without case, spacing or end marks). */
export function missingPoints(keep: readonly string[], drop: readonly string[]): string[] {
  const have = new Set(keep.map(normal));
  const out: string[] = [];
  for (const point of drop) {
    const key = normal(point);
    if (key === "" || have.has(key)) continue;
    have.add(key);
    out.push(point);
  }
  return out;
}

/** The body with `points` added after its key-point list (or as a new list at its end). */
export function addKeyPoints(body: string, points: readonly string[]): string {
  if (points.length === 0) return body;
  const lines = body.split("\n");
  const first = lines.findIndex((l) => /^[-*+]\s+\S/.test(l));
  if (first < 0) {
    const trimmed = body.replace(/\s*$/, "");
    return `${trimmed}\n\n${points.map((p) => `- ${p}`).join("\n")}\n`;
  }
  const marker = lines[first][0];
  let last = first;
  while (last + 1 < lines.length && /^[-*+]\s+\S/.test(lines[last + 1])) last++;
  lines.splice(last + 1, 0, ...points.map((p) => `${marker} ${p}`));
  return lines.join("\n");
}
