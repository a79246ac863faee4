// A page whose module is fetched when it is first needed, so the first page's script does not
// carry it. Once the module is there the page draws at once, like any other component.
import { lazy, useState, type ComponentType, type ReactElement } from "react";

export interface OnDemandComponent<P> {
  /** Draws the component; until its module has loaded, suspends (the nearest Suspense shows its fallback). */
  (props: P): ReactElement;
  /** Fetches the module once; after a failed fetch, the next call tries again. */
  preload(): Promise<ComponentType<P>>;
}

/**
 * A failed preload is tried again when the component is first drawn; a fetch that fails then
 * reaches the nearest error boundary, and the component stays failed until the app is loaded
 * again (trying again from a render could loop on a fetch that keeps failing).
 */
export function onDemand<P extends object>(load: () => Promise<ComponentType<P>>): OnDemandComponent<P> {
  let loaded: ComponentType<P> | null = null;
  let loading: Promise<ComponentType<P>> | null = null;

  const preload = () =>
    (loading ??= load().then(
      (component) => (loaded = component),
      (error: unknown) => {
        loading = null;
        throw error;
      },
    ));
  const Lazy = lazy(async () => ({ default: await preload() }));

  function OnDemand(props: P) {
    // Chosen once per mount: a loaded module is drawn without suspending even once (React's lazy
    // would, on its first use), a missing one is awaited. Should React keep a page mounted
    // through the wait, its type must not change under it later, or the page would lose its state.
    const [Shown] = useState<ComponentType<P>>(() => loaded ?? Lazy);
    return <Shown {...props} />;
  }
  return Object.assign(OnDemand, { preload });
}
