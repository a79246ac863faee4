// sorvanta.cjs: runs the server bundle beside it (sorvanta-core.cjs) with V8's code cache, kept in
// the user's cache folder. Compiling the 2.4 MB bundle anew cost 40-60 ms of every start, an
// agent's one-line log as much as the app. The bundle's first line names its exact text (a hash
// the build writes), and the cache is kept per bundle and Node.js; a cache V8 does not accept (a
// damaged file) only means compiling from the text, after which it is written again.
// The bundle runs as if started itself (its own __filename), with this module and require.
"use strict";
const { Script } = require("node:vm");
const { mkdirSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } = require("node:fs");
const { homedir } = require("node:os");
const { join } = require("node:path");
const { wrap } = require("node:module");

const core = join(__dirname, "sorvanta-core.cjs");
// The build makes the bundle plain ASCII, so reading it byte for byte is exact and quickest.
const text = readFileSync(core, "latin1");
const id = /^\/\*sorvanta-core ([0-9a-f]{16})\*\//.exec(text)?.[1];
const cacheHome =
  process.env.XDG_CACHE_HOME && process.env.XDG_CACHE_HOME.startsWith("/") ? process.env.XDG_CACHE_HOME : join(homedir(), ".cache");
const folder = join(cacheHome, "sorvanta");
const PREFIX = "code-";
const file = id ? join(folder, `${PREFIX}${id}-${process.version}-${process.arch}.bin`) : null;
let cachedData;
try {
  cachedData = file ? readFileSync(file) : undefined;
} catch {
  cachedData = undefined;
}
const script = new Script(wrap(text), { filename: core, cachedData });

if (file && (cachedData === undefined || script.cachedDataRejected === true)) {
  let written = false;
  const writeCache = () => {
    if (written) return;
    written = true;
    try {
      const data = script.createCachedData();
      mkdirSync(folder, { recursive: true, mode: 0o700 });
      const temp = `${file}.${process.pid}.tmp`;
      writeFileSync(temp, data, { mode: 0o600 });
      renameSync(temp, file);
      // The caches of other bundles or other Node.js versions are of no more use.
      for (const name of readdirSync(folder)) {
        if (name.startsWith(PREFIX) && !name.endsWith(".tmp") && join(folder, name) !== file) rmSync(join(folder, name), { force: true });
      }
    } catch {
      // No cache this time; the next start tries again.
    }
  };
  // Written once the server has run a while, so that what its start compiled is in it; a command
  // that ends sooner writes it as it exits.
  setTimeout(writeCache, 5_000).unref();
  process.once("exit", writeCache);
}
script.runInThisContext().call(module.exports, module.exports, require, module, core, __dirname);
