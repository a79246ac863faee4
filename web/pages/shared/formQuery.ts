/**
 * Builds an HTML-form-encoded query string (a space becomes "+") from the pairs whose value is
 * not empty, keeping their order. No pair at all gives an empty string, so callers end in "?".
 */
export function formQuery(pairs: ReadonlyArray<readonly [string, string]>): string {
  const params = new URLSearchParams();
  for (const [key, value] of pairs) {
    if (value !== "") params.append(key, value);
  }
  return params.toString();
}
