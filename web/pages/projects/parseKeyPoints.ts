// One list marker at the very start of a line, with the white space after it.
const LEADING_MARKER = /^[-*+]\s+/;

/** Turns the key-points text into one point per non-empty line; the list is not cut. */
export function parseKeyPoints(bulletsText: string): string[] {
  return bulletsText
    .split("\n")
    .map((line) => line.replace(LEADING_MARKER, "").trim())
    .filter((line) => line !== "");
}
