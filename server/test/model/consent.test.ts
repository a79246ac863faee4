// Cloud consent with a real non-local address: the server and a stand-in model server run in a
// network namespace whose only interface is loopback, with a documentation address (203.0.113.7)
// added to it, so the request the server makes cannot leave the machine whatever it does.
import { execFileSync, spawnSync } from "node:child_process";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serverBundlePath } from "../helpers/bundle";

const CLOUD_IP = "203.0.113.7";
const setUp = `ip link set lo up && ip addr add ${CLOUD_IP}/32 dev lo && exec "$@"`;

function namespacesAllowed(): boolean {
  try {
    execFileSync("unshare", ["-n", "sh", "-c", "ip link set lo up"], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

describe.skipIf(!namespacesAllowed())("cloud consent (network namespace with loopback only)", () => {
  it("sends nothing to a non-local model server without consent, and works with it", () => {
    const probe = join(import.meta.dirname, "fixtures/consentProbe.mjs");
    const run = spawnSync("unshare", ["-n", "sh", "-c", setUp, "sh", process.execPath, probe, serverBundlePath(), CLOUD_IP], {
      encoding: "utf8",
      timeout: 120_000,
    });
    expect(run.status, run.stderr).toBe(0);
    const out = JSON.parse(run.stdout.trim().split("\n").at(-1)!);
    expect(out.withoutConsent.status).toBe(403);
    expect(out.withoutConsent.body.hint).toMatch(/Allow sending queued note snippets/);
    expect(out.requestsWithoutConsent).toBe(0);
    expect(out.withConsent).toMatchObject({ status: 200, body: { processed: 1 } });
    expect(out.requestsWithConsent).toBe(1);
  });
});
