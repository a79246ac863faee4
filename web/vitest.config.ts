import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  root: import.meta.dirname,
  plugins: [react()],
  test: {
    environment: "jsdom",
    setupFiles: ["./vitest.setup.ts"],
    include: ["app/**/*.test.{ts,tsx}", "foundation/**/*.test.{ts,tsx}", "editor/**/*.test.{ts,tsx}", "pages/**/*.test.{ts,tsx}"],
    css: false,
    // Component tests wait on what the page shows; on a busy two-core machine a render with
    // its loads can take longer than the default 5 s, which is no fault of the page.
    testTimeout: 30_000,
  },
});
