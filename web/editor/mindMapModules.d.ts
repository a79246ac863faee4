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
