// Size of what the first page loads (its module script and style sheet, gzip), against the
// whole built UI measured in the same run, and against the 150 KB goal.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";

const web = resolve(import.meta.dirname, "../dist/web");
const GOAL_KB = 150;
const kb = (bytes) => (bytes / 1024).toFixed(1);
const gz = (file) => gzipSync(readFileSync(file), { level: 9 }).length;

const html = readFileSync(join(web, "index.html"), "utf8");
const script = html.match(/<script type="module"[^>]*src="\.\/([^"]+)"/)?.[1];
const style = html.match(/<link rel="stylesheet"[^>]*href="\.\/([^"]+)"/)?.[1];
if (!script || !style) {
  console.error("first-page-size: index.html names no module script or style sheet; build the web UI first");
  process.exit(1);
}
const firstJs = gz(join(web, script));
const firstCss = gz(join(web, style));
const first = firstJs + firstCss;

// Reference: every script and style sheet of the build, on-demand parts included.
const assets = readdirSync(join(web, "assets")).filter((f) => /\.(js|css)$/.test(f));
const whole = assets.reduce((sum, f) => sum + gz(join(web, "assets", f)), 0);

// The diagram, formula and mind-map libraries must stay out of the first page.
const firstSource = readFileSync(join(web, script), "utf8");
const markers = { KaTeX: "KaTeX parse error", Mermaid: "Syntax error in text", "mind-map library": "smm-hover-node" };
const leaked = Object.entries(markers)
  .filter(([, marker]) => firstSource.includes(marker))
  .map(([name]) => name);

console.log(
  `first page: script ${kb(firstJs)} KB + style sheet ${kb(firstCss)} KB = ${kb(first)} KB gzip (raw script ${kb(statSync(join(web, script)).size)} KB)`,
);
console.log(`whole UI: ${assets.length} scripts and style sheets, ${kb(whole)} KB gzip`);
console.log(`ratio first page / whole UI: ${(first / whole).toFixed(3)}`);
console.log(`ratio first page / goal ${GOAL_KB} KB: ${(first / 1024 / GOAL_KB).toFixed(3)}`);
console.log(`on-demand libraries in the first page: ${leaked.length ? leaked.join(", ") : "none"}`);
