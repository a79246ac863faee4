// The background queue of the model channel: which chores wait, kept current as notes change,
// and a run that works through them one by one and turns each answer into a proposal.
import type { QueueRun } from "@sorvanta/contract/bootstrapRecords";
import { promises as fs } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { ApiError, badRequest, conflict, DomainError } from "../errors";
import { chatComplete } from "../model/chatCompletion";
import { checkBaseUrl } from "../model/llmSettings";
import { checkModelAddress } from "../model/modelAddress";
import { parseNote } from "../notes/noteDocument";
import type { ProposalService } from "../proposals/proposalService";
import type { ConfigService } from "../settings/configService";
import { isoWithOffset } from "../vault/clock";
import { readQueue, queueFile, writeQueue, type QueueState, type QueueTask, type TaskKind } from "./queueFile";
import { applyReply, needsWeeklySummary, noteTasks, taskPrompt, UnusableReply } from "./queueTasks";

/** Tasks waiting at most; the newest documents come first. */
export const QUEUE_LIMIT = 50;
/** Tasks one run works through, so a click ends in reasonable time even with a slow local model. */
export const TASKS_PER_RUN = 10;
const DEFAULT_TIMEOUT_MS = 120_000;

/** What the queue works with: the vault, its settings, and proposals for the results. */
export interface ModelQueueDeps {
  vault: VaultAccess;
  config: ConfigService;
  proposals: ProposalService;
}

/** The one model queue of a server. */
export class ModelQueue {
  private state: QueueState = { tasks: [], done: {} };
  private readonly file: string;
  private saving: Promise<void> = Promise.resolve();
  private running = false;

  private readonly ctx: VaultAccess;

  constructor(private readonly deps: ModelQueueDeps) {
    this.ctx = deps.vault;
    this.file = queueFile(deps.vault.vault);
  }

  /** The tasks that wait, oldest first, as bootstrap lists them. */
  waiting(): QueueTask[] {
    return this.state.tasks;
  }

  async load(): Promise<void> {
    this.state = await readQueue(this.file);
    const before = JSON.stringify(this.state.tasks);
    for (const note of [...this.ctx.index.listNotes()].sort((a, b) => (b.updatedMs || 0) - (a.updatedMs || 0))) {
      if (this.state.tasks.length >= QUEUE_LIMIT) break;
      if (!note.archived) this.offer(note.relPath, note.title, note.hash, noteTasks(note));
    }
    // Tasks whose notes went away while the server was not running.
    this.state.tasks = this.state.tasks.filter((t) => t.kind === "weekly-summary" || this.ctx.index.getNoteByPath(t.path));
    if (JSON.stringify(this.state.tasks) !== before) this.save();
    this.ctx.index.subscribe((change) => {
      if (change.kind !== "note") return;
      const note = change.note;
      const wanted = note && !note.archived ? noteTasks(note) : [];
      const had = this.state.tasks.length;
      this.state.tasks = this.state.tasks.filter((t) => t.path !== change.relPath || wanted.includes(t.kind));
      const added = note ? this.offer(note.relPath, note.title, note.hash, wanted) : false;
      if (added || this.state.tasks.length !== had) this.save();
    });
    this.ctx.changes.subscribe((files) => void this.offerWeekly(files));
    const reports = await fs.readdir(join(this.ctx.vault, "work")).catch(() => [] as string[]);
    await this.offerWeekly(reports.map((name) => `work/${name}`));
  }

  private offer(path: string, title: string, hash: string, kinds: TaskKind[]): boolean {
    let added = false;
    for (const kind of kinds) {
      const id = `${kind}:${path}`;
      if (this.state.done[id] === hash || this.state.tasks.some((t) => t.id === id)) continue;
      if (this.state.tasks.length >= QUEUE_LIMIT) break;
      this.state.tasks.push({ id, kind, path, title, created: isoWithOffset() });
      added = true;
    }
    return added;
  }

  private async offerWeekly(files: string[]): Promise<void> {
    let added = false;
    for (const rel of files.filter((f) => /^work\/[^/]+\.md$/i.test(f))) {
      const file = await this.ctx.files.readFile(rel).catch(() => null);
      if (file && needsWeeklySummary(rel, file.content)) added = this.offer(rel, rel.slice(5, -3), file.hash, ["weekly-summary"]) || added;
    }
    if (added) this.save();
  }

  private save(): void {
    const snapshot = structuredClone(this.state);
    this.saving = this.saving
      .then(() => writeQueue(this.file, snapshot))
      .catch((err: Error) => this.ctx.log(`queue: not saved: ${err.message}`));
  }

  /** Settles once every change so far is on disk. */
  saved(): Promise<void> {
    return this.saving;
  }

  /** Works through waiting tasks; stops at the first failure, which stays on its task. */
  async run(): Promise<QueueRun> {
    if (this.running) throw conflict("queue running", "The queue is already running; wait for it to finish.");
    this.running = true;
    try {
      return await this.runTasks();
    } finally {
      this.running = false;
      await this.saved();
    }
  }

  private async runTasks(): Promise<QueueRun> {
    const llm = (await this.deps.config.read()).llm ?? {};
    if (llm.enabled !== true)
      throw badRequest("model channel off", "Turn on the background LLM channel and save the settings; nothing is sent while it is off.");
    const baseUrl = typeof llm.baseUrl === "string" ? llm.baseUrl : "";
    const model = typeof llm.model === "string" ? llm.model : "";
    if (!baseUrl)
      throw badRequest("no model address", "Enter the model server's Base URL (e.g. http://127.0.0.1:11434/v1) and save the settings.");
    if (!model) throw badRequest("no model", "Enter a model name (e.g. qwen2.5:7b) and save the settings.");
    checkBaseUrl(baseUrl);
    await checkModelAddress(baseUrl, llm.cloudConsent === true);
    const timeoutMs = Number(process.env.SORVANTA_MODEL_TIMEOUT_MS) || DEFAULT_TIMEOUT_MS;
    const apiKey = typeof llm.apiKey === "string" ? llm.apiKey : "";

    let processed = 0;
    for (const task of this.state.tasks.slice(0, TASKS_PER_RUN)) {
      const file = await this.ctx.files.readFile(task.path).catch(() => null);
      const note = file ? parseNote(file.content) : null;
      const still =
        file &&
        (task.kind === "weekly-summary" ? needsWeeklySummary(task.path, file.content) : note && noteTasks(note).includes(task.kind));
      if (!file || !still) {
        this.drop(task);
        continue;
      }
      const prompt = taskPrompt(task.kind, file.content, note);
      try {
        const reply = await chatComplete({ baseUrl, model, apiKey, system: prompt.system, user: prompt.user, timeoutMs });
        const content = applyReply(task.kind, file.content, note, reply);
        await this.deps.proposals.create({ kind: "edit", path: task.path, content, reason: prompt.reason, author: model });
      } catch (err) {
        if (!(err instanceof DomainError || err instanceof UnusableReply)) throw err;
        task.error = err instanceof DomainError ? err.hint : err.message;
        task.attempts = (task.attempts ?? 0) + 1;
        this.save();
        // With nothing done, the run failed: the call answers the model's own status (unreachable,
        // timeout…) or says why its answer could not be used, never a 200 that reads as success.
        if (processed === 0) {
          if (err instanceof DomainError) throw err;
          throw new ApiError(
            502,
            "model answer unusable",
            `${err.message} The task stays queued; run the queue again or try another model.`,
          );
        }
        return { processed, failed: 1, error: task.error };
      }
      this.state.done[task.id] = file.hash;
      this.drop(task);
      processed++;
    }
    return { processed, failed: 0 };
  }

  private drop(task: QueueTask): void {
    this.state.tasks = this.state.tasks.filter((t) => t !== task);
    this.save();
  }
}
