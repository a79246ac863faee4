// The server as it ships (the loader and its bundle), built fresh for the test run (never a stale
// dist/).
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
// @ts-expect-error the build script is plain JavaScript
import { buildServerSync } from "../../build.mjs";

let built: string | null = null;

/** Builds the server into a temporary folder; returns the path of its sorvanta.cjs. */
export function buildBundle(): string {
  const out = join(mkdtempSync(join(tmpdir(), "sorvanta-bundle-")), "sorvanta.cjs");
  buildServerSync(out);
  return out;
}

/** The bundle built by the global set-up ($SORVANTA_TEST_BUNDLE), else one built on first use. */
export function serverBundlePath(): string {
  const fromSetup = process.env.SORVANTA_TEST_BUNDLE;
  if (fromSetup && existsSync(fromSetup)) return fromSetup;
  built ??= buildBundle();
  return built;
}
