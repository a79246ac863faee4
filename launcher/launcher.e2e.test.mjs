// The real launcher with a stand-in `node` that records its argument vector and pid. Cases about
// the fixed interpreter places run the test build whose places lie under the working directory,
// so they do not depend on which Node.js installations this machine has.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync, spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, copyFileSync, writeFileSync, readFileSync, symlinkSync, existsSync, realpathSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";

const launcherBin = process.env.SORVANTA_LAUNCHER;
const localPlacesBin = process.env.SORVANTA_LAUNCHER_LOCAL_INTERPRETERS;
const recorder = process.env.RECORD_ARGV;
const developerScript = process.env.SORVANTA_DEVELOPER_SCRIPT;

// bundle/MacOS/sorvanta with optional bundle/Resources and bundle/MacOS/resources scripts.
function layout({ bundleScript = false, resourcesScript = false, binary = launcherBin } = {}) {
  const root = realpathSync(mkdtempSync(join(tmpdir(), "sorvanta-launcher-")));
  const exeDir = join(root, "bundle", "MacOS");
  mkdirSync(exeDir, { recursive: true });
  copyFileSync(binary, join(exeDir, "sorvanta"));
  spawnSync("chmod", ["755", join(exeDir, "sorvanta")]);
  if (bundleScript) {
    mkdirSync(join(root, "bundle", "Resources"));
    writeFileSync(join(root, "bundle", "Resources", "sorvanta.cjs"), "");
  }
  if (resourcesScript) {
    mkdirSync(join(exeDir, "resources"));
    writeFileSync(join(exeDir, "resources", "sorvanta.cjs"), "");
  }
  const pathDir = join(root, "path");
  mkdirSync(pathDir);
  const emptyDir = join(root, "empty");
  mkdirSync(emptyDir);
  return { root, exeDir, launcher: join(exeDir, "sorvanta"), pathDir, emptyDir, record: join(root, "argv.txt") };
}

function installRecorder(path) {
  mkdirSync(dirname(path), { recursive: true });
  copyFileSync(recorder, path);
  spawnSync("chmod", ["755", path]);
}

// The launcher runs in the layout's root, where the test build looks for its fixed places.
function run(where, args, env) {
  const result = spawnSync(where.runAs ?? where.launcher, args, {
    cwd: where.root,
    env: { PATH: where.emptyDir, RECORD_ARGV_FILE: where.record, ...env },
    encoding: "utf8",
    timeout: 10000,
  });
  const recorded = existsSync(where.record) ? readFileSync(where.record, "utf8").trim().split("\n") : [];
  return { status: result.status, stderr: result.stderr, pid: recorded[0], argv: recorded.slice(1) };
}

test("script choice: bundle Resources, then resources/, then the developer path", async (t) => {
  const cases = [
    ["both present: Resources wins", { bundleScript: true, resourcesScript: true }, (l) => `${l.exeDir}/../Resources/sorvanta.cjs`],
    ["resources folder beside the launcher", { resourcesScript: true }, (l) => `${l.exeDir}/resources/sorvanta.cjs`],
    ["neither: developer path unchecked", {}, () => developerScript],
  ];
  for (const [name, files, expected] of cases) {
    await t.test(name, () => {
      const l = layout(files);
      const r = run(l, ["app", "--port", "0"], { SORVANTA_NODE_BIN: recorder });
      assert.equal(r.status, 0, r.stderr);
      assert.deepEqual(r.argv, [recorder, expected(l), "app", "--port", "0"]);
    });
  }
});

test("started through a symbolic link, the script is looked for beside the target", () => {
  const l = layout({ resourcesScript: true });
  mkdirSync(join(l.root, "links"));
  l.runAs = join(l.root, "links", "sorvanta");
  symlinkSync(l.launcher, l.runAs);
  const r = run(l, ["app"], { SORVANTA_NODE_BIN: recorder });
  assert.deepEqual(r.argv, [recorder, `${l.exeDir}/resources/sorvanta.cjs`, "app"]);
});

// The test build's fixed places, in the order the shipped launcher tries them from "/".
const places = ["./opt/homebrew/Cellar/node/26.13.0_2/bin/node", "./opt/homebrew/bin/node", "./usr/local/bin/node"];

test("interpreter choice: SORVANTA_NODE_BIN when set and usable, then the fixed places in order, then node from PATH", async (t) => {
  // [name, SORVANTA_NODE_BIN, fixed places present (indexes), node in PATH, expected slot 0]
  const cases = [
    ["valid variable before every fixed place", () => recorder, [0, 1, 2], true, recorder],
    ["bare name in the variable looked up in PATH", () => "node", [0, 1, 2], true, "node"],
    ["empty variable counts as unset", () => "", [], true, "node"],
    ["variable naming a missing file: the fixed places next", (l) => join(l.root, "no-such-node"), [2], true, places[2]],
    ["first fixed place wins", () => undefined, [0, 1, 2], true, places[0]],
    ["second fixed place before the third", () => undefined, [1, 2], true, places[1]],
    ["third fixed place before PATH", () => undefined, [2], true, places[2]],
    ["no fixed place: node from PATH", () => undefined, [], true, "node"],
  ];
  for (const [name, variable, present, inPath, slot0] of cases) {
    await t.test(name, () => {
      const l = layout({ resourcesScript: true, binary: localPlacesBin });
      for (const index of present) installRecorder(join(l.root, places[index]));
      if (inPath) installRecorder(join(l.pathDir, "node"));
      const value = variable(l);
      const r = run(l, ["app", "--port", "0"], { PATH: l.pathDir, ...(value === undefined ? {} : { SORVANTA_NODE_BIN: value }) });
      assert.equal(r.status, 0, r.stderr);
      assert.deepEqual(r.argv, [slot0, `${l.exeDir}/resources/sorvanta.cjs`, "app", "--port", "0"]);
    });
  }
});

test("arguments pass unchanged; with none the interpreter gets only the script", async (t) => {
  for (const args of [[], ["app", "--port", "0"], ["note", "add", "two words", "--flag="]]) {
    await t.test(JSON.stringify(args), () => {
      const l = layout({ resourcesScript: true });
      const r = run(l, args, { SORVANTA_NODE_BIN: recorder });
      assert.deepEqual(r.argv, [recorder, `${l.exeDir}/resources/sorvanta.cjs`, ...args]);
    });
  }
});

test("the launcher becomes the interpreter: same process id", async () => {
  const l = layout({ resourcesScript: true });
  const child = spawn(l.launcher, ["app"], { env: { PATH: l.emptyDir, RECORD_ARGV_FILE: l.record, SORVANTA_NODE_BIN: recorder } });
  await new Promise((resolve) => child.on("exit", resolve));
  assert.equal(readFileSync(l.record, "utf8").split("\n")[0], `pid=${child.pid}`);
});

test("no interpreter anywhere: one line on stderr and status 1", () => {
  const l = layout({ resourcesScript: true, binary: localPlacesBin });
  for (const env of [{}, { SORVANTA_NODE_BIN: join(l.root, "missing-node") }]) {
    const r = run(l, ["app", "--port", "0"], env);
    assert.equal(r.status, 1);
    assert.equal(r.stderr, "sorvanta sidecar failed to launch node: No such file or directory\n");
    assert.deepEqual(r.argv, []);
  }
});
