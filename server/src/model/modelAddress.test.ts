import { describe, expect, it } from "vitest";
import { checkModelAddress, isLocalAddress } from "./modelAddress";

describe("isLocalAddress", () => {
  it.each([
    ["127.0.0.1", true],
    ["127.8.9.10", true],
    ["10.1.2.3", true],
    ["172.16.0.1", true],
    ["172.31.255.255", true],
    ["192.168.1.20", true],
    ["169.254.10.1", true],
    ["::1", true],
    ["[::1]", true],
    ["fd12:3456::1", true],
    ["fe80::1", true],
    ["::ffff:192.168.0.5", true],
    ["172.32.0.1", false],
    ["172.15.0.1", false],
    ["8.8.8.8", false],
    ["203.0.113.7", false],
    ["100.64.0.1", false],
    ["2001:db8::1", false],
    ["::ffff:8.8.8.8", false],
    ["not-an-ip", false],
  ])("%s → %s", (ip, local) => {
    expect(isLocalAddress(ip)).toBe(local);
  });
});

describe("checkModelAddress", () => {
  const dns = (table: Record<string, string[]>) => async (host: string) => {
    if (!table[host]) throw new Error("ENOTFOUND");
    return table[host];
  };
  const resolver = dns({
    "gpu-box.lan": ["192.168.1.40"],
    "api.example.com": ["93.184.216.34"],
    "split.example": ["10.0.0.2", "93.184.216.34"],
  });

  it.each([
    ["http://127.0.0.1:11434/v1", false],
    ["http://localhost:1234/v1", false],
    ["http://[::1]:8080/v1", false],
    ["http://gpu-box.lan:11434/v1", false],
    ["https://api.example.com/v1", true],
  ])("lets %s through (consent %s)", async (url, consent) => {
    await expect(checkModelAddress(url, consent, resolver)).resolves.toBeUndefined();
  });

  it.each([["https://api.example.com/v1"], ["http://203.0.113.7/v1"], ["http://split.example/v1"]])(
    "refuses %s without consent",
    async (url) => {
      await expect(checkModelAddress(url, false, resolver)).rejects.toMatchObject({ status: 403, error: "cloud consent needed" });
    },
  );

  it("reports a host that cannot be found as unreachable", async () => {
    await expect(checkModelAddress("http://nowhere.invalid/v1", false, resolver)).rejects.toMatchObject({ status: 502 });
  });
});
