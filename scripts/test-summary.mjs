// Adds up the suites' results into the one closing line "N passed, N failed".
import { readFileSync, existsSync } from "node:fs";
import { join } from "node:path";

const dir = process.argv[2];
let passed = 0;
let failed = 0;
const missing = [];

// Each static check (types, lint, format, imports) counts as one result.
const checksLog = join(dir, "checks.log");
if (existsSync(checksLog)) {
  for (const line of readFileSync(checksLog, "utf8").split("\n")) {
    if (line.startsWith("ok ")) passed++;
    else if (line.startsWith("failed ")) {
      failed++;
      console.error(`check failed: ${line.slice("failed ".length)}`);
    }
  }
} else missing.push("checks");

const ctestLog = join(dir, "native.log");
if (existsSync(ctestLog)) {
  const m = readFileSync(ctestLog, "utf8").match(/tests passed, (\d+) tests? failed out of (\d+)/);
  if (m) {
    failed += Number(m[1]);
    passed += Number(m[2]) - Number(m[1]);
  } else missing.push("native");
} else missing.push("native");

for (const ws of ["contract", "web", "server", "e2e"]) {
  const file = join(dir, `${ws}.json`);
  if (!existsSync(file)) {
    missing.push(ws);
    continue;
  }
  const r = JSON.parse(readFileSync(file, "utf8"));
  passed += r.numPassedTests;
  failed += r.numFailedTests;
  // A test file that failed without a failed test (it did not load, or a set-up or clean-up hook
  // threw) counts as a failure of its own, so the closing line never says 0 failed for it.
  for (const f of r.testResults ?? []) {
    if (f.status !== "failed" || f.assertionResults.some((a) => a.status === "failed")) continue;
    failed++;
    console.error(`${ws}: ${f.name} failed outside its tests: ${(f.message ?? "").split("\n")[0]}`);
  }
}

// A suite that could not run at all counts as one failure, so the closing line never hides it.
if (missing.length) console.error(`suites without results: ${missing.join(", ")}`);
failed += missing.length;
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
