// Test support: the local server's document calls, played in memory by rules the real one
// follows (saves on an old version go to a draft unless every version since was this view's own
// save from the same pane). Requests are taken in the order they were sent, as the server's
// file lock takes them; the test decides when each is taken, when each answer and each change
// event arrives, and which connections drop.
import type { TextSave, TreeSave } from "../documentApi";
import type { DocumentRecord, SaveAnswer } from "../documentRecords";
import type { MindNode } from "../mindNode";
import type { DocumentApi } from "./syncTypes";

type Source = "editor" | "mindmap";

export interface Exchange {
  kind: "load" | Source;
  taken: boolean;
  /** Filled in when the server takes the request. */
  answer?: DocumentRecord | SaveAnswer;
  resolve(answer: DocumentRecord | SaveAnswer): void;
  reject(error: Error): void;
  run(): DocumentRecord | SaveAnswer;
}

interface Step {
  from: string;
  to: string;
  viewId: string;
  source: Source;
}

const STEPS_KEPT = 20;

/** The map of a document in these tests: one node whose text is the whole document. */
export function treeOf(content: string): MindNode {
  return { data: { text: content, md: content, rich: false, expand: true }, children: [] };
}

export const hashOf = (content: string) => `h:${content}`;

export class ScriptedServer implements DocumentApi {
  content: string;
  layout = "logicalStructure";
  /** Every text the file ever held, and every draft written. */
  readonly written = new Set<string>();
  readonly drafts: string[] = [];
  /** Requests sent and not answered yet, in the order they were sent. */
  exchanges: Exchange[] = [];
  /** Change events not delivered yet. */
  events = 0;
  private steps: Step[] = [];

  constructor(initial: string) {
    this.content = initial;
    this.written.add(initial);
  }

  get hash(): string {
    return hashOf(this.content);
  }

  fetchDocument(): Promise<DocumentRecord> {
    return this.exchange("load", () => this.record()) as Promise<DocumentRecord>;
  }

  putText(save: TextSave): Promise<SaveAnswer> {
    return this.exchange("editor", () => {
      if (save.layout !== undefined) this.layout = save.layout;
      return this.save(save.content, save.baseHash, save.baseHash, save.viewId, "editor");
    }) as Promise<SaveAnswer>;
  }

  putTree(save: TreeSave): Promise<SaveAnswer> {
    const treeBase = (save.outlineMeta as { base: string }).base;
    return this.exchange("mindmap", () =>
      this.save(save.mindTree.data.text ?? "", save.baseHash, treeBase, save.viewId, "mindmap"),
    ) as Promise<SaveAnswer>;
  }

  putViewState(): Promise<unknown> {
    return Promise.resolve({ ok: true });
  }

  /** Another program writes the file. */
  writeOutside(content: string) {
    this.write(content, null);
  }

  /** Takes the oldest request not taken yet; false when there is none. */
  takeNext(): Exchange | null {
    const next = this.exchanges.find((e) => !e.taken);
    if (!next) return null;
    next.taken = true;
    next.answer = next.run();
    return next;
  }

  get untaken(): Exchange[] {
    return this.exchanges.filter((e) => !e.taken);
  }

  get answerable(): Exchange[] {
    return this.exchanges.filter((e) => e.taken);
  }

  deliver(exchange: Exchange) {
    this.exchanges = this.exchanges.filter((e) => e !== exchange);
    exchange.resolve(exchange.answer as SaveAnswer);
  }

  /** The connection drops: before the server took the request, or after, with the answer lost. */
  drop(exchange: Exchange) {
    this.exchanges = this.exchanges.filter((e) => e !== exchange);
    exchange.reject(new TypeError("Failed to fetch"));
  }

  private exchange(kind: Exchange["kind"], run: () => DocumentRecord | SaveAnswer): Promise<DocumentRecord | SaveAnswer> {
    return new Promise((resolve, reject) => {
      this.exchanges.push({ kind, taken: false, resolve, reject, run });
    });
  }

  private record(): DocumentRecord {
    const hash = this.hash;
    return { content: this.content, hash, layout: this.layout, outlineMeta: { base: hash }, mindTree: treeOf(this.content), warnings: [] };
  }

  private save(text: string, baseHash: string, treeBase: string, viewId: string, source: Source): SaveAnswer {
    if (text === this.content) return { ...this.record(), conflict: false };
    const current = this.hash;
    const stale = current !== baseHash || treeBase !== current;
    if (stale && !(treeBase === baseHash && this.leadsTo(baseHash, current, viewId, source))) {
      const draftFile = `.sorvanta/drafts/doc.draft-${this.drafts.length + 1}.md`;
      this.drafts.push(text);
      return { ...this.record(), conflict: true, draftFile, warnings: [`kept in ${draftFile}`] };
    }
    this.write(text, { viewId, source });
    return { ...this.record(), conflict: false };
  }

  private write(content: string, origin: { viewId: string; source: Source } | null) {
    const from = this.hash;
    this.content = content;
    this.written.add(content);
    if (origin) this.steps = [...this.steps, { from, to: this.hash, ...origin }].slice(-STEPS_KEPT);
    this.events += 1;
  }

  private leadsTo(base: string, current: string, viewId: string, source: Source): boolean {
    let at = base;
    for (let hops = 0; hops < this.steps.length && at !== current; hops++) {
      const next = this.steps.find((s) => s.from === at);
      if (!next || next.viewId !== viewId || next.source !== source) return false;
      at = next.to;
    }
    return at === current && base !== current;
  }
}
