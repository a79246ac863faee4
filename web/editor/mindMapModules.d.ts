// The mind-map library's plug-ins ship as untyped sources; they are only handed to usePlugin.
declare module "simple-mind-map/src/plugins/*.js" {
  const plugin: { instanceName: string };
  export default plugin;
}

// The library's classes, wrapped by the benchmark page's profile.
declare module "simple-mind-map/src/core/*.js" {
  const klass: { prototype: Record<string, unknown>; name: string };
  export default klass;
}
declare module "simple-mind-map/src/layouts/*.js" {
  const klass: { prototype: Record<string, unknown>; name: string };
  export default klass;
}
declare module "simple-mind-map/src/utils/index.js" {
  type Visit = (node: never, parent: never, isRoot: boolean, layerIndex: number, index: number, ancestors: never[]) => unknown;
  export function walk(
    root: unknown,
    parent: unknown,
    before: Visit | null,
    after: Visit | null,
    isRoot: boolean,
    layerIndex?: number,
  ): void;
  export function walkInSlices(
    root: unknown,
    parent: unknown,
    before: Visit | null,
    after: Visit | null,
    isRoot: boolean,
    layerIndex?: number,
    done?: () => void,
    isCancelled?: () => boolean,
    sliceMs?: number,
  ): void;
  export function asyncRun(tasks: ((next: () => void) => void)[] | (() => void)[], callback?: () => void): void;
}
