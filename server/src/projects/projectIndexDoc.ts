// The project index document, projects/<name>/_index.md: its head is the project's status header.

export function renderProjectIndex(name: string, day: string): string {
  return `# ${name}\n\nStatus (${day}): just started.\n\n## Notes\n`;
}

/** The head of an index document: everything before its first second-level heading. */
export function projectHeader(content: string): string {
  const lines = content.split("\n");
  let start = 0;
  if (lines[0]?.startsWith("---")) {
    const end = lines.indexOf("---", 1);
    if (end > 0) start = end + 1;
  }
  const out: string[] = [];
  for (const line of lines.slice(start)) {
    if (/^##\s/.test(line)) break;
    out.push(line);
  }
  return out.join("\n").trim();
}
