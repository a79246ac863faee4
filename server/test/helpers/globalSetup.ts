// Builds the server bundle once per test run; workers find it through $SORVANTA_TEST_BUNDLE.
import { rmSync } from "node:fs";
import { dirname } from "node:path";
import { buildBundle } from "./bundle";

export default function setup(): () => void {
  const bundle = buildBundle();
  process.env.SORVANTA_TEST_BUNDLE = bundle;
  return () => rmSync(dirname(bundle), { recursive: true, force: true });
}
