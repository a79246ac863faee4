import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { configFile, maskLlm, MASKED_SECRET, readConfig, updateConfig, writeConfig } from "./configStore";

const home = mkdtempSync(join(tmpdir(), "sv-config-"));
const env = { XDG_CONFIG_HOME: home };
afterAll(() => rmSync(home, { recursive: true, force: true }));

describe("local settings", () => {
  it("are stored under $XDG_CONFIG_HOME/sorvanta readable by the owner only", async () => {
    await writeConfig({ llm: { model: "m", apiKey: "sk-1" } }, env);
    const file = configFile(env);
    expect(file).toBe(join(home, "sorvanta", "config.json"));
    expect(statSync(file).mode & 0o777).toBe(0o600);
    expect(statSync(join(home, "sorvanta")).mode & 0o077).toBe(0);
    expect(await readConfig(env)).toEqual({ llm: { model: "m", apiKey: "sk-1" } });
    expect(JSON.parse(readFileSync(file, "utf8")).llm.apiKey).toBe("sk-1");
  });

  it.each([
    [
      { apiKey: "sk-secret", model: "m" },
      { apiKey: MASKED_SECRET, model: "m" },
    ],
    [
      { apiKey: "", model: "m" },
      { apiKey: "", model: "m" },
    ],
    [{ model: "m" }, { apiKey: "", model: "m" }],
  ])("masks the key of %j", (llm, shown) => {
    expect(maskLlm(llm)).toEqual(shown);
  });

  it("reads a missing or broken file as no settings", async () => {
    expect(await readConfig({ XDG_CONFIG_HOME: join(home, "none") })).toEqual({});
  });

  it("keeps every one of many changes made at once", async () => {
    const own = { XDG_CONFIG_HOME: mkdtempSync(join(home, "many-")) };
    await writeConfig({ llm: { model: "m" } }, own);
    const keys = Array.from({ length: 12 }, (_, i) => `k${i}`);
    await Promise.all(
      keys.map((key) =>
        updateConfig(async (config) => {
          await new Promise((r) => setImmediate(r)); // let the others read meanwhile
          return { config: { ...config, [key]: true }, result: undefined };
        }, own),
      ),
    );
    const saved = await readConfig(own);
    expect(saved.llm).toEqual({ model: "m" });
    for (const key of keys) expect(saved[key]).toBe(true);
  });

  it.each([
    ["not JSON", "{ llm: oops"],
    ["not an object", "[1, 2]"],
  ])("keeps a settings file that is %s beside before replacing it", async (_what, text) => {
    const own = { XDG_CONFIG_HOME: mkdtempSync(join(home, "broken-")) };
    await writeConfig({}, own);
    writeFileSync(configFile(own), text);
    expect(await readConfig(own)).toEqual({});
    await updateConfig((config) => ({ config: { ...config, deviceId: "d1" }, result: undefined }), own);
    expect(await readConfig(own)).toEqual({ deviceId: "d1" });
    const dir = join(own.XDG_CONFIG_HOME, "sorvanta");
    const kept = readdirSync(dir).filter((name) => name.startsWith("config.json.broken-"));
    expect(kept).toHaveLength(1);
    expect(readFileSync(join(dir, kept[0]!), "utf8")).toBe(text);
  });

  it("writes nothing when a change leaves the settings as they are", async () => {
    const own = { XDG_CONFIG_HOME: mkdtempSync(join(home, "same-")) };
    const result = await updateConfig((config) => ({ config, result: 7 }), own);
    expect(result).toBe(7);
    expect(readdirSync(join(own.XDG_CONFIG_HOME, "sorvanta"))).toEqual([]);
  });
});
