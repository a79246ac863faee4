// KaTeX is fetched on demand so the first page never carries it; node rendering is
// synchronous, so the canvas awaits loadKatex() before it draws anything.
import type Katex from "katex";

type KatexModule = typeof Katex;

let loaded: KatexModule | null = null;
let loading: Promise<KatexModule> | null = null;

export function loadKatex(): Promise<KatexModule> {
  if (loaded) return Promise.resolve(loaded);
  loading ??= Promise.all([import("katex"), import("katex/dist/katex.min.css")]).then(([mod]) => {
    loaded = mod.default;
    return loaded;
  });
  return loading;
}

/** The module once loadKatex() has finished, else null. */
export function loadedKatex(): KatexModule | null {
  return loaded;
}
