// The server as it ships: one esbuild bundle, built fresh for the test run (never a stale dist/).
import { buildSync } from "esbuild";
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const serverRoot = join(dirname(fileURLToPath(import.meta.url)), "../..");
let built: string | null = null;

/** Builds the bundle into a temporary folder; returns its path. */
export function buildBundle(): string {
  const out = join(mkdtempSync(join(tmpdir(), "sorvanta-bundle-")), "sorvanta.cjs");
  buildSync({
    entryPoints: [join(serverRoot, "src/main.ts")],
    outfile: out,
    bundle: true,
    platform: "node",
    format: "cjs",
    target: "node20",
    logLevel: "error",
  });
  return out;
}

/** The bundle built by the global set-up ($SORVANTA_TEST_BUNDLE), else one built on first use. */
export function serverBundlePath(): string {
  const fromSetup = process.env.SORVANTA_TEST_BUNDLE;
  if (fromSetup && existsSync(fromSetup)) return fromSetup;
  built ??= buildBundle();
  return built;
}
