// GET /api/evolution: the chains of the live notes, kept until the index changes.
import type { EvolutionAnswer, NoteEvolution } from "@sorvanta/contract/insightsRecords";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import type { VaultIndex } from "../index/vaultIndex";
import type { NotesVersion } from "./notesVersion";
import { buildEvolution, chainOf, type EvolutionGraph } from "./evolutionChains";

let memo: { index: VaultIndex; version: number; graph: EvolutionGraph } | null = null;

function evolution(ctx: VaultAccess, notesVersion: NotesVersion): EvolutionGraph {
  const version = notesVersion.value;
  if (memo?.index === ctx.index && memo.version === version) return memo.graph;
  const notes = ctx.index
    .listNotes()
    .filter((n) => !n.archived)
    .map((n) => ({
      id: n.id,
      // A superseded note that was later merged into another continues through the one kept.
      supersedes: n.supersedes ? (ctx.index.resolveNote(n.supersedes)?.id ?? n.supersedes) : undefined,
      created: n.created,
      title: n.title,
      conclusion: n.conclusion,
      project: n.project,
    }));
  const graph = buildEvolution(notes);
  for (const c of graph.cycles)
    ctx.log(`evolution: supersedes cycle ${c.ids.join(" → ")}; ignoring ${c.ignoredLink.from} → ${c.ignoredLink.to}`);
  memo = { index: ctx.index, version, graph };
  return graph;
}

export function evolutionAnswer(ctx: VaultAccess, notesVersion: NotesVersion, id?: string): EvolutionAnswer | NoteEvolution {
  const graph = evolution(ctx, notesVersion);
  if (id === undefined || id === "") {
    return { chains: graph.chains.filter((c) => c.steps.length >= 2), cycles: graph.cycles };
  }
  const note = ctx.index.resolveNote(id);
  if (!note) throw notFound("unknown note", `Note ${id.slice(0, 40)} not found; it may have been deleted.`);
  if (note.archived)
    throw badRequest(
      "archived note",
      `Note ${note.id} is in the archived project "${note.project}"; restore the project to follow its evolution.`,
    );
  const chain = chainOf(graph, note.id);
  return { chain, cycles: graph.cycles };
}
