// Runs the local server in the foreground and tells the person where to open it.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

const port = process.argv[2] ?? "4317";
const child = spawn("build/bin/sorvanta", ["app", "--port", port], { stdio: ["ignore", "pipe", "inherit"] });
createInterface({ input: child.stdout }).on("line", (line) => {
  try {
    const { url } = JSON.parse(line);
    if (typeof url === "string") console.log(`Sorvanta is running. Open ${url} in your browser (Ctrl+C stops it).`);
  } catch {
    // not an announcement
  }
});
for (const sig of ["SIGINT", "SIGTERM"]) process.on(sig, () => child.kill(sig));
child.on("exit", (code) => process.exit(code ?? 0));
