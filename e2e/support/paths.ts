import { join, resolve } from "node:path";

export const repoRoot = resolve(import.meta.dirname, "../..");
export const serverScript = join(repoRoot, "dist/server/sorvanta.cjs");
export const webIndex = join(repoRoot, "dist/web/index.html");
export const screenshotDir = join(repoRoot, "build/screenshots");
