// The mind-map library's plug-ins ship as untyped sources; they are only handed to usePlugin.
declare module "simple-mind-map/src/plugins/*.js" {
  const plugin: { instanceName: string };
  export default plugin;
}
