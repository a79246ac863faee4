// Lists and quotes nested hundreds deep make the parser slow beyond use and the tree unreadable;
// such text is offered as text only. A cheap line scan decides before anything is parsed.

export const MAP_NESTING_LIMIT = 100;

const CONTAINER_PREFIX = /^(?:[ \t]*(?:[-*+>]|\d{1,9}[.)])(?=[ \t]|$)[ \t]*)+/;

export function nestingTooDeep(text: string, limit = MAP_NESTING_LIMIT): boolean {
  for (const line of text.split("\n")) {
    if (line.length < limit) continue;
    const prefix = CONTAINER_PREFIX.exec(line)?.[0] ?? "";
    const markers = prefix
      .replace(/[ \t]+/g, " ")
      .split(" ")
      .filter(Boolean).length;
    const indent = /^[ \t]*/.exec(line)![0].replace(/\t/g, "    ").length;
    if (markers > limit || indent > limit * 4) return true;
  }
  return false;
}
