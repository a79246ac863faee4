import { useSyncExternalStore } from "react";
import type { KeptState } from "./KeptState";

/** The current value of a kept state; the component draws again whenever it changes. */
export function useKeptState<T extends object>(kept: KeptState<T>): T {
  return useSyncExternalStore(kept.subscribe, kept.get);
}
