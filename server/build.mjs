// Bundles the local server into one CommonJS file that runs on plain Node.js 20 without node_modules.
import { build } from "esbuild";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

/** Options shared with the test set-up, which bundles the same entry into a temporary file. */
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

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  await build(bundleOptions(join(here, "../dist/server/sorvanta.cjs")));
}
