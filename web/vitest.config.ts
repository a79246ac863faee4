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
  },
});
