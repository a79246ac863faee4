// Builds the harness page into a folder the local server can serve as its web UI
// (SORVANTA_WEB_DIR), for the browser tests and the map benchmark.
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import react from "@vitejs/plugin-react";

const here = dirname(fileURLToPath(import.meta.url));

export async function buildHarness(outDir) {
  await build({
    root: here,
    base: "./",
    configFile: false,
    logLevel: "error",
    plugins: [react()],
    mode: "production",
    build: { outDir: resolve(outDir), emptyOutDir: true, modulePreload: false, chunkSizeWarningLimit: 5000 },
  });
  return resolve(outDir);
}

// `node buildHarness.mjs <outDir>` for callers in other processes (tests, benchmarks).
if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  if (!process.argv[2]) {
    console.error("usage: node buildHarness.mjs <outDir>");
    process.exit(2);
  }
  process.env.NODE_ENV = "production";
  await buildHarness(process.argv[2]);
}
