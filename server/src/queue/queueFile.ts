// The model queue is kept on this machine, in the settings folder beside the key and the consent
// it is run with, not in the vault: a vault that syncs to two devices would otherwise have both
// work through the same tasks and propose every change twice, and each state change of the queue
// would become a commit. One file per vault, mode 0600 (it names notes of the vault).
import { createHash } from "node:crypto";
import { promises as fs } from "node:fs";
import { join } from "node:path";
import { configDir } from "../settings/configStore";
import { writeFileAtomic } from "../vault/atomic";
import type { QueueTask } from "@sorvanta/contract/bootstrapRecords";
export type { QueueTask };

export type TaskKind = "cue" | "conclusion" | "weekly-summary";

export interface QueueState {
  tasks: QueueTask[];
  /** Task id -> hash of the document when its proposal was made; it is not asked again until the document changes. */
  done: Record<string, string>;
}

export function queueFile(vault: string, env: NodeJS.ProcessEnv = process.env): string {
  const key = createHash("sha256").update(vault).digest("hex").slice(0, 16);
  return join(configDir(env), "queues", `${key}.json`);
}

export async function readQueue(file: string): Promise<QueueState> {
  try {
    const data = JSON.parse(await fs.readFile(file, "utf8")) as Partial<QueueState>;
    return { tasks: Array.isArray(data.tasks) ? data.tasks : [], done: data.done && typeof data.done === "object" ? data.done : {} };
  } catch {
    return { tasks: [], done: {} };
  }
}

export async function writeQueue(file: string, state: QueueState): Promise<void> {
  await fs.mkdir(join(file, ".."), { recursive: true, mode: 0o700 });
  await writeFileAtomic(file, JSON.stringify(state, null, 2) + "\n", 0o600);
}
