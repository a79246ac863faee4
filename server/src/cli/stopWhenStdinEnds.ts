// The desktop shell holds the app server's standard input open and never writes to it; when the
// shell is gone, however it ended, the input reaches its end. The shell asks for this with
// SORVANTA_STOP_ON_STDIN_END=1, so a server started from a terminal or a script is left alone.
import type { Readable } from "node:stream";

export function stopWhenStdinEnds(stop: () => void, env: NodeJS.ProcessEnv = process.env, stdin: Readable = process.stdin): boolean {
  if (env.SORVANTA_STOP_ON_STDIN_END !== "1") return false;
  let stopped = false;
  const once = () => {
    if (stopped) return;
    stopped = true;
    stop();
  };
  stdin.on("end", once);
  stdin.on("close", once);
  stdin.on("error", once);
  stdin.resume(); // anything written is dropped; only the end matters
  return true;
}
