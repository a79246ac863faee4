// The outcome of updating one agent configuration file: its new text (the same text when it was
// already right), or a warning when the file is left as it is.
export type ConfigEdit = { text: string } | { warning: string };

/** The line ending a file already uses, so added lines match it. */
export function lineEnding(text: string | null): string {
  return text?.includes("\r\n") ? "\r\n" : "\n";
}

/** What goes between existing text and a part appended to it: one blank line. */
export function appendSeparator(text: string, eol: string): string {
  if (text === "" || text.endsWith(eol + eol)) return "";
  return text.endsWith("\n") ? eol : eol + eol;
}
