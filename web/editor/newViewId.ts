// Each document view names itself in its saves, so the server can tell this view's own
// overlapping saves from those of another window or tab on the same document.
export function newViewId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}
