import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

// Relative asset paths: the same build is served by the desktop shell's own scheme and by
// the local server at its root.
export default defineConfig({
  root: import.meta.dirname,
  base: "./",
  plugins: [react()],
  build: {
    outDir: "../dist/web",
    emptyOutDir: true,
    // The first page is one module; no preload polyfill or preload links in index.html.
    modulePreload: false,
    chunkSizeWarningLimit: 2000,
  },
  server: { port: 4377, strictPort: true },
});
