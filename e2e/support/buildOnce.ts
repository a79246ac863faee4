// Builds the web UI and the server once per run, under the same locks as every other build
// on this machine, so the browser tests always see the current sources.
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { repoRoot, serverScript, webIndex } from "./paths";

// Vitest sets NODE_ENV=test, which would make Vite bundle React's development build.
const buildEnv = { ...process.env, NODE_ENV: "production" };

function build(workspace: string, lock: string) {
  try {
    execFileSync("flock", [lock, "npm", "run", "--silent", "build", "-w", workspace], {
      cwd: repoRoot,
      stdio: "pipe",
      env: buildEnv,
    });
  } catch (error) {
    const output = (error as { stderr?: Buffer }).stderr?.toString() ?? String(error);
    throw new Error(`building ${workspace} for the browser tests failed:\n${output}`, { cause: error });
  }
}

export default function setup() {
  if (process.env.SORVANTA_E2E_NO_BUILD !== "1") {
    build("web", "/tmp/sorvanta-web.lock");
    build("server", "/tmp/sorvanta-server.lock");
  }
  for (const file of [webIndex, serverScript]) {
    if (!existsSync(file)) throw new Error(`${file} is missing; build it first (make build)`);
  }
}
