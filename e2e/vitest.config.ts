import { defineConfig } from "vitest/config";

// One Chromium at a time: the machine is small and the flows share nothing but the build.
export default defineConfig({
  root: import.meta.dirname,
  test: {
    include: ["**/*.test.ts"],
    exclude: ["**/node_modules/**"],
    environment: "node",
    fileParallelism: false,
    maxWorkers: 1,
    globalSetup: ["./support/buildOnce.ts"],
    testTimeout: 60_000,
    hookTimeout: 120_000,
  },
});
