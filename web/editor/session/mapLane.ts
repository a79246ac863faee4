// The map's saves. They leave one at a time, in the order the map made them, and only the newest
// tree waits while one is on its way: the server takes a newer save from this view on an older
// version as holding everything before it, which is true only if it lands last. Each goes on the
// version the one before left. A failed save is tried again, the newest tree first.
import type { MindNode } from "../mindNode";
import type { OpenDocument } from "./openDocument";
import { RetrySchedule } from "./retrySchedule";
import type { LaneStatus } from "./syncTypes";
import type { LaneOwner } from "./textLane";

export interface MapLaneOwner extends LaneOwner {
  /** Whether text typed in the other pane is still on its way. */
  textPending(doc: OpenDocument): boolean;
  /** Nothing is on its way or failing any more. */
  mapIdle(doc: OpenDocument): void;
}

/** A tree from the map, with the canvas it was made on. */
interface TreeSave {
  tree: MindNode;
  epoch: number;
  baseHash: string;
  outlineMeta: unknown;
}

export class MapLane {
  private busy = false;
  private waiting: TreeSave | null = null;
  private readonly retry: RetrySchedule;

  constructor(
    private readonly doc: OpenDocument,
    private readonly owner: MapLaneOwner,
  ) {
    this.retry = new RetrySchedule(owner.clock);
  }

  get status(): LaneStatus {
    if (this.retry.failing) return "retrying";
    return this.busy ? "saving" : "saved";
  }

  /** A save on its way or one to try again: the file on disk may be this view's own newer state. */
  get active(): boolean {
    return this.busy || this.retry.failing;
  }

  save(tree: MindNode) {
    if (this.doc.readonly || this.doc.outlineMeta === null) return;
    const doc = this.doc;
    this.waiting = { tree, epoch: doc.canvasEpoch, baseHash: doc.hash, outlineMeta: doc.outlineMeta };
    if (!this.busy) void this.run();
  }

  private take(): TreeSave | null {
    const tree = this.waiting;
    this.waiting = null;
    return tree;
  }

  private async run() {
    const doc = this.doc;
    this.busy = true;
    this.retry.cancelPending();
    this.owner.changed(doc);
    try {
      for (let save = this.take(); save !== null; save = this.take()) {
        // On the version the save before left, while the canvas still shows what the tree was
        // made on. A tree made before the canvas was given another one (a retry that outlived a
        // text save, say) goes on the version it was made on: the server drafts it rather than
        // letting it overwrite what came since.
        const stale = save.epoch !== doc.canvasEpoch;
        const request = doc.nextRequest();
        let answer;
        try {
          answer = await this.owner.api.putTree({
            path: doc.path,
            mindTree: save.tree,
            outlineMeta: stale ? save.outlineMeta : doc.outlineMeta,
            baseHash: stale ? save.baseHash : doc.hash,
            viewId: this.owner.viewId,
          });
        } catch (error) {
          this.failed(save, error);
          return;
        }
        // The disk version is on the canvas after a conflict: a tree made before must not follow.
        if (answer.conflict) this.waiting = null;
        if (this.waiting === null) this.retry.settle();
        doc.applyTreeAnswer(answer, request, this.owner.textPending(doc));
      }
    } finally {
      this.busy = false;
      this.owner.changed(doc);
      if (!this.active) this.owner.mapIdle(doc);
    }
  }

  private failed(save: TreeSave, error: unknown) {
    // A newer tree holds this one's edits.
    this.waiting ??= save;
    if (!this.retry.failing) this.owner.notify({ kind: "saveFailed", lane: "map", error });
    this.retry.failed(() => {
      if (!this.busy) void this.run();
    });
  }
}
