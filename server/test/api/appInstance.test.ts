// One app server per vault, and no app server that outlives the shell that started it.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { afterAll, describe, expect, it } from "vitest";
import { serverBundlePath } from "../helpers/bundle";
import { runCli } from "../helpers/runCli";
import { startServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

afterAll(() => removeTempDirs());

/** A second `sorvanta app` on the vault, run to its end. */
function secondApp(vault: string, env: NodeJS.ProcessEnv): Promise<{ code: number | null; stdout: string; stderr: string }> {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [serverBundlePath(), "app", "--port", "0", "--vault", vault], {
      env: { ...process.env, ...env },
      stdio: ["ignore", "pipe", "pipe"],
    });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (d: Buffer) => (stdout += d.toString()));
    child.stderr.on("data", (d: Buffer) => (stderr += d.toString()));
    child.on("error", reject);
    child.on("close", (code) => resolve({ code, stdout, stderr }));
  });
}

describe("one app server per vault", () => {
  it("a second one ends with a message naming the running server, and agent commands work beside it", async () => {
    const env = { XDG_RUNTIME_DIR: tempDir("sorvanta-runtime-") };
    const first = await startServer({ env });
    try {
      const second = await secondApp(first.vault, env);
      expect(second.code).not.toBe(0);
      expect(second.stdout).toBe(""); // no announcement: a shell would never follow it
      expect(second.stderr).toContain(`already serving the vault`);
      expect(second.stderr).toContain(first.url);
      expect(second.stderr).toContain(`process ${first.child.pid}`);

      const logged = await runCli(["log", "beside the app", "--project", "inbox", "--vault", first.vault], { env });
      expect(logged.code, logged.stderr).toBe(0);
      expect((await first.request("GET", "/api/today")).status).toBe(200);
    } finally {
      await first.stop();
    }
  });

  it("a server that was killed leaves the vault free for the next one", async () => {
    const env = { XDG_RUNTIME_DIR: tempDir("sorvanta-runtime-") };
    const killed = await startServer({ env });
    await killed.stop("SIGKILL");
    const next = await startServer({ vault: killed.vault, env });
    try {
      expect((await next.request("GET", "/api/today")).status).toBe(200);
    } finally {
      await next.stop();
    }
  });

  it("servers on different vaults run side by side", async () => {
    const env = { XDG_RUNTIME_DIR: tempDir("sorvanta-runtime-") };
    const one = await startServer({ env });
    const other = await startServer({ env, vault: join(tempDir(), "other") });
    await Promise.all([one.stop(), other.stop()]);
  });
});

describe("the app server and the shell that started it", () => {
  it("stops once its standard input ends, when the shell asked for that", async () => {
    const vault = join(tempDir(), "vault");
    const child = spawn(process.execPath, [serverBundlePath(), "app", "--port", "0", "--vault", vault], {
      env: { ...process.env, XDG_RUNTIME_DIR: tempDir("sorvanta-runtime-"), SORVANTA_STOP_ON_STDIN_END: "1" },
      stdio: ["pipe", "pipe", "pipe"],
    });
    const exited = new Promise<number | null>((resolve) => child.on("exit", (code) => resolve(code)));
    const announced = await new Promise<string>((resolve) => createInterface({ input: child.stdout }).once("line", resolve));
    expect(JSON.parse(announced)).toHaveProperty("url");
    child.stdin.end();
    expect(await exited).toBe(0);
  });
});
