// This machine's id for its own review log. Made once and kept in the machine-local settings, so
// a vault synced to another machine gets a log file of its own there.
import { randomBytes } from "node:crypto";
import { readConfig, writeConfig } from "../settings/configStore";

const DEVICE_RE = /^[A-Za-z0-9_-]{1,64}$/;
let pending: Promise<string> | null = null;

async function readOrCreate(): Promise<string> {
  const config = await readConfig();
  if (typeof config.deviceId === "string" && DEVICE_RE.test(config.deviceId)) return config.deviceId;
  const deviceId = randomBytes(6).toString("hex");
  await writeConfig({ ...config, deviceId });
  return deviceId;
}

/** The device id; concurrent first calls share one lookup, so only one id is ever made. */
export function deviceId(): Promise<string> {
  pending ??= readOrCreate().catch((err: unknown) => {
    pending = null;
    throw err;
  });
  return pending;
}
