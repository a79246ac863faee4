// Bundles the local server into one CommonJS file that runs on plain Node.js 20 without node_modules
// (sorvanta-core.cjs), started by loader.cjs (shipped as sorvanta.cjs) with V8's code cache.
import { build, buildSync } from "esbuild";
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

/** The bundle's build options; `outfile` only names where it would go (buildServer writes the files). */
export function bundleOptions(outfile) {
  return {
    entryPoints: [join(here, "src/main.ts")],
    outfile,
    bundle: true,
    platform: "node",
    format: "cjs",
    target: "node20",
    sourcemap: false,
    // Less to read and compile at every start; names stay so stack traces remain readable.
    minifyWhitespace: true,
    minifySyntax: true,
    legalComments: "none",
    logLevel: "warning",
  };
}

/** Beside `outfile` (the loader, which the launcher runs), the bundle it loads. */
export const coreFile = (outfile) => join(dirname(outfile), "sorvanta-core.cjs");

/**
 * The bundle as plain ASCII, so that the loader can read it byte for byte (decoding it as UTF-8
 * took longer than compiling it from the code cache). esbuild escapes all but what it leaves in
 * regular expression literals; there `\uXXXX` for each UTF-16 unit means the same in every mode
 * (a pair of surrogate escapes is one code point where the flag asks for code points).
 */
const asAscii = (text) => text.replace(/[^\0-\x7f]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`);

/** Writes the two files that ship: the loader and the bundle, whose first line names its text. */
function writeServer(outfile, built) {
  const bundleText = asAscii(built);
  const id = createHash("sha256").update(bundleText).digest("hex").slice(0, 16);
  mkdirSync(dirname(outfile), { recursive: true });
  writeFileSync(coreFile(outfile), `/*sorvanta-core ${id}*/${bundleText}`);
  copyFileSync(join(here, "loader.cjs"), outfile);
}

/** Builds the server as it ships: `outfile` (sorvanta.cjs) and the bundle beside it. */
export async function buildServer(outfile) {
  const result = await build({ ...bundleOptions(outfile), write: false });
  writeServer(outfile, result.outputFiles[0].text);
}

/** buildServer, for callers that cannot wait (test set-up). */
export function buildServerSync(outfile) {
  const result = buildSync({ ...bundleOptions(outfile), write: false });
  writeServer(outfile, result.outputFiles[0].text);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  await buildServer(join(here, "../dist/server/sorvanta.cjs"));
}
