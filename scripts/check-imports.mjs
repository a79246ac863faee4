// The import rules that keep the layers apart: no import circle among a workspace's modules, and
// a few folders that must not reach into others (the git queue knows nothing of sync, the web UI's
// foundation nothing of the pages, the editor or the application root above it).
// Reads the sources as text; an import is any `import … from "./x"`, `export … from "./x"`,
// `import("./x")` or `import "./x"` with a relative path. Prints each finding; exits 1 on any.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");

const RULES = [
  { name: "server", dir: "server/src", noCircles: true, forbidden: [["server/src/git/", "server/src/sync/"]] },
  {
    name: "web",
    dir: "web",
    noCircles: false,
    forbidden: [
      ["web/foundation/", "web/pages/"],
      ["web/foundation/", "web/app/"],
      ["web/foundation/", "web/editor/"],
    ],
  },
];

const SOURCE = /\.(ts|tsx|mts)$/;
const IMPORT = /(?:\bfrom\s*|\bimport\s*\(\s*|^\s*import\s+)["'](\.{1,2}\/[^"']*)["']/gm;

function sourcesUnder(dir) {
  const out = [];
  for (const name of readdirSync(dir)) {
    if (name === "node_modules" || name === "dist") continue;
    const path = join(dir, name);
    if (statSync(path).isDirectory()) out.push(...sourcesUnder(path));
    else if (SOURCE.test(name) && !/\.test\.tsx?$/.test(name) && !name.endsWith(".d.ts")) out.push(path);
  }
  return out;
}

function resolveImport(from, spec) {
  const base = resolve(dirname(from), spec);
  for (const candidate of [base, `${base}.ts`, `${base}.tsx`, join(base, "index.ts"), join(base, "index.tsx")]) {
    if (SOURCE.test(candidate) && existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  return null;
}

function importGraph(dir) {
  const graph = new Map();
  for (const file of sourcesUnder(join(root, dir))) {
    const text = readFileSync(file, "utf8");
    const targets = new Set();
    for (const m of text.matchAll(IMPORT)) {
      const target = resolveImport(file, m[1]);
      if (target) targets.add(target);
    }
    graph.set(file, targets);
  }
  return graph;
}

/** Strongly connected components of more than one module, or a module importing itself (Tarjan). */
function circles(graph) {
  let counter = 0;
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const found = [];
  const visit = (v) => {
    index.set(v, counter);
    low.set(v, counter++);
    stack.push(v);
    onStack.add(v);
    for (const w of graph.get(v) ?? []) {
      if (!index.has(w)) {
        visit(w);
        low.set(v, Math.min(low.get(v), low.get(w)));
      } else if (onStack.has(w)) low.set(v, Math.min(low.get(v), index.get(w)));
    }
    if (low.get(v) === index.get(v)) {
      const component = [];
      let w;
      do {
        w = stack.pop();
        onStack.delete(w);
        component.push(w);
      } while (w !== v);
      if (component.length > 1 || graph.get(v)?.has(v)) found.push(component);
    }
  };
  for (const v of graph.keys()) if (!index.has(v)) visit(v);
  return found;
}

let findings = 0;
const rel = (p) => relative(root, p);
for (const rule of RULES) {
  const graph = importGraph(rule.dir);
  if (rule.noCircles) {
    for (const component of circles(graph)) {
      findings++;
      console.log(`${rule.name}: import circle among ${component.map(rel).sort().join(", ")}`);
    }
  }
  for (const [file, targets] of graph) {
    for (const [fromPrefix, toPrefix] of rule.forbidden) {
      if (!rel(file).startsWith(fromPrefix)) continue;
      for (const target of targets) {
        if (rel(target).startsWith(toPrefix)) {
          findings++;
          console.log(`${rule.name}: ${rel(file)} imports ${rel(target)} (${fromPrefix} must not import ${toPrefix})`);
        }
      }
    }
  }
}
if (findings) {
  console.log(`${findings} import rule finding(s)`);
  process.exit(1);
}
