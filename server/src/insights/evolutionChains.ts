// Evolution chains: a newer note that `supersedes` an older one continues its chain. Each note
// names at most one older note, so the notes form a forest once hand-made cycles are cut; every
// path from a root (nothing older) to a head (nothing newer) is one chain. A note superseded by
// two newer notes is a fork: each branch is a chain of its own, sharing the older steps.
import type { ChainStep, Chain } from "@sorvanta/contract/insightsRecords";
export type { ChainStep, Chain };

export interface ChainNote {
  id: string;
  /** The older note this one supersedes, already resolved through merges; may be unknown. */
  supersedes?: string;
  created: string;
  title: string;
  conclusion: string;
  project: string;
}

export interface EvolutionGraph {
  /** Every chain, newest head first, chains of one step included. */
  chains: Chain[];
  /** Supersedes cycles found in the notes, each with the link that was ignored to break it. */
  cycles: Array<{ ids: string[]; ignoredLink: { from: string; to: string } }>;
}

const older = (a: ChainNote, b: ChainNote) => (a.created < b.created ? -1 : a.created > b.created ? 1 : a.id < b.id ? -1 : 1);

export function buildEvolution(notes: readonly ChainNote[]): EvolutionGraph {
  const byId = new Map(notes.map((n) => [n.id, n]));
  const parent = new Map<string, string>();
  for (const n of notes) if (n.supersedes && n.supersedes !== n.id && byId.has(n.supersedes)) parent.set(n.id, n.supersedes);

  // Cycle search over the one-parent graph: walk up from each note, colouring as we go.
  const cycles: EvolutionGraph["cycles"] = [];
  const state = new Map<string, 1 | 2>(); // 1 on the current walk, 2 finished
  for (const start of notes) {
    const walk: string[] = [];
    let at: string | undefined = start.id;
    while (at !== undefined && !state.has(at)) {
      state.set(at, 1);
      walk.push(at);
      at = parent.get(at);
    }
    if (at !== undefined && state.get(at) === 1) {
      const ids = walk.slice(walk.indexOf(at));
      // The oldest note of the cycle cannot supersede a newer one: its link is the one ignored.
      const oldest = ids.map((id) => byId.get(id)!).sort(older)[0];
      const to = parent.get(oldest.id)!;
      parent.delete(oldest.id);
      cycles.push({ ids, ignoredLink: { from: oldest.id, to } });
    }
    for (const id of walk) state.set(id, 2);
  }

  const children = new Map<string, string[]>();
  for (const [child, p] of parent) {
    const list = children.get(p);
    if (list) list.push(child);
    else children.set(p, [child]);
  }
  const step = (n: ChainNote, isCurrentHead: boolean): ChainStep => ({
    id: n.id,
    created: n.created.slice(0, 10),
    isCurrentHead,
    title: n.title,
    conclusion: n.conclusion,
    project: n.project,
  });
  const chains: Chain[] = [];
  for (const head of notes) {
    if (children.has(head.id)) continue;
    const path: ChainNote[] = [];
    for (let at: string | undefined = head.id; at !== undefined; at = parent.get(at)) path.push(byId.get(at)!);
    path.reverse();
    chains.push({ headId: head.id, steps: path.map((n) => step(n, n.id === head.id)) });
  }
  chains.sort((a, b) => older(byId.get(b.headId)!, byId.get(a.headId)!));
  return { chains, cycles };
}

/** The chain holding `id`; at a fork, the branch with the newest head. */
export function chainOf(graph: EvolutionGraph, id: string): Chain | undefined {
  return graph.chains.find((c) => c.steps.some((s) => s.id === id));
}
