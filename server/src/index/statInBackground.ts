// Size and modification time of many files, taken on a worker thread while this one does other
// work. At start the start-up cache is read and unpacked here while the notes it holds are
// checked against the disk there: ten thousand stats are a tenth of a second of this thread's
// time otherwise, and a machine with a second core does them meanwhile. Where no worker can be
// started, the same stats are taken here when they are asked for.
import { statSync } from "node:fs";
import { Worker } from "node:worker_threads";

/** Per file: its modification time and size; NaN and -1 when it is missing or not a file. */
export interface FileStats {
  mtimeMs: Float64Array;
  size: Float64Array;
}

/** Runs here and, as its source text, in the worker: so it uses nothing but its arguments. */
function statAll(stat: typeof statSync, root: string, rels: readonly string[]): FileStats {
  const mtimeMs = new Float64Array(rels.length);
  const size = new Float64Array(rels.length);
  for (let i = 0; i < rels.length; i++) {
    const st = stat(`${root}/${rels[i]}`, { throwIfNoEntry: false });
    mtimeMs[i] = st?.isFile() ? st.mtimeMs : Number.NaN;
    size[i] = st?.isFile() ? st.size : -1;
  }
  return { mtimeMs, size };
}

// The worker's whole program (a bundle has no file of its own to hand to a worker).
const WORKER_SOURCE = `
const { parentPort, workerData } = require("node:worker_threads");
const out = (${statAll.toString()})(require("node:fs").statSync, workerData.root, workerData.rels);
parentPort.postMessage(out, [out.mtimeMs.buffer, out.size.buffer]);
`;

/**
 * Starts taking the stats of `rels` (paths under `root`); `result()` gives them, waiting for the
 * worker, or taking them here if it failed. Stats are as of when they were taken, like any stat.
 */
export function statInBackground(root: string, rels: readonly string[]): { result(): Promise<FileStats> } {
  let pending: Promise<FileStats | null>;
  try {
    const worker = new Worker(WORKER_SOURCE, { eval: true, workerData: { root, rels } });
    pending = new Promise<FileStats | null>((resolve) => {
      worker.once("message", (stats: FileStats) => resolve(stats.mtimeMs?.length === rels.length ? stats : null));
      worker.once("error", () => resolve(null));
      worker.once("exit", () => resolve(null));
    });
  } catch {
    pending = Promise.resolve(null);
  }
  return { result: async () => (await pending) ?? statAll(statSync, root, rels) };
}
