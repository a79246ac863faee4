import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { configFile, maskLlm, MASKED_SECRET, readConfig, writeConfig } from "./configStore";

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
    [{ apiKey: "sk-secret", model: "m" }, { apiKey: MASKED_SECRET, model: "m" }],
    [{ apiKey: "", model: "m" }, { apiKey: "", model: "m" }],
    [{ model: "m" }, { apiKey: "", model: "m" }],
  ])("masks the key of %j", (llm, shown) => {
    expect(maskLlm(llm)).toEqual(shown);
  });

  it("reads a missing or broken file as no settings", async () => {
    expect(await readConfig({ XDG_CONFIG_HOME: join(home, "none") })).toEqual({});
  });
});
