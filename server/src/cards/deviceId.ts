// This machine's id for its own review log. Made once and kept in the machine-local settings, so
// a vault synced to another machine gets a log file of its own there.
import { randomBytes } from "node:crypto";
import { readConfig, updateConfig } from "../settings/configStore";

const DEVICE_RE = /^[A-Za-z0-9_-]{1,64}$/;
let pending: Promise<string> | null = null;

async function readOrCreate(): Promise<string> {
  const known = (await readConfig()).deviceId;
  if (typeof known === "string" && DEVICE_RE.test(known)) return known;
  // Checked again under the lock: another process may have made one meanwhile.
  return updateConfig((config) => {
    if (typeof config.deviceId === "string" && DEVICE_RE.test(config.deviceId)) return { config, result: config.deviceId };
    const deviceId = randomBytes(6).toString("hex");
    return { config: { ...config, deviceId }, result: deviceId };
  });
}

/** The device id; concurrent first calls share one lookup, so only one id is ever made. */
export function deviceId(): Promise<string> {
  pending ??= readOrCreate().catch((err: unknown) => {
    pending = null;
    throw err;
  });
  return pending;
}
