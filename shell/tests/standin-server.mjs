// Stand-in for the local server, started by the shell (directly or through the launcher).
// STANDIN_SCENARIO picks what it prints on stdout; every HTTP request, its own argv and pid go
// as JSON lines to STANDIN_LOG. Pages it serves ping /ping every 150 ms while they are shown,
// request /key?code=…&alt=…&n=… for each key stroke they get and /frame once painted.
// Like a server that is busy or hung, it outlives SIGTERM, SIGINT and SIGHUP (it only logs them),
// so only the shell's SIGKILL at exit ends it.
import http from "node:http";
import { appendFileSync } from "node:fs";

const logFile = process.env.STANDIN_LOG;
const log = (entry) => appendFileSync(logFile, JSON.stringify({ t: Date.now(), ...entry }) + "\n");
for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) process.on(signal, () => log({ event: "signal", signal }));
log({ event: "started", pid: process.pid, argv: process.argv.slice(2) });

const page = (name) =>
  `<!doctype html><html><head><title>${name}</title></head><body style="background:#234">` +
  `<h1 style="color:#fff">stand-in ${name}</h1>` +
  `<script>setInterval(() => fetch("/ping").catch(() => {}), 150);` +
  // Key strokes the page gets, numbered, and the page's second frame (it is shown and painted).
  `let keys = 0; addEventListener("keydown", (e) => fetch("/key?code=" + e.code + "&alt=" + e.altKey + "&n=" + ++keys).catch(() => {}), true);` +
  `requestAnimationFrame(() => requestAnimationFrame(() => fetch("/frame").catch(() => {})));</script></body></html>`;

function serve(name, onRequest = () => {}) {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      log({ event: "request", server: name, method: req.method, url: req.url });
      onRequest(req);
      res.writeHead(200, { "content-type": req.url === "/ping" ? "text/plain" : "text/html" });
      res.end(req.url === "/ping" ? "pong" : page(name));
    });
    server.listen(0, "127.0.0.1", () => resolve(`http://127.0.0.1:${server.address().port}/`));
  });
}

const out = (text) => process.stdout.write(text);
const scenarios = {
  async announce() {
    const url = await serve("main");
    out("server: starting\n");
    out(JSON.stringify({ url }) + "\r\n");
    out("server: listening\n");
    process.stderr.write("server: a log line on stderr\n");
  },
  async twice() {
    let second = null;
    const first = await serve("first", (req) => {
      if (req.url === "/" && second) {
        out(JSON.stringify({ url: second }) + "\n");
        second = null;
      }
    });
    second = await serve("second");
    out(JSON.stringify({ url: first }) + "\n");
  },
  async malformed() {
    const trap = await serve("trap");
    const good = await serve("good");
    const lines = [
      `listening on ${trap}`,
      "{",
      `  "url": "${trap}"`,
      "}",
      JSON.stringify({ url: 43123 }),
      JSON.stringify([{ url: trap }]),
      JSON.stringify({ url: "/" }),
      JSON.stringify({ url: trap }) + " trailing words",
      JSON.stringify({ address: trap }),
    ];
    for (const line of lines) out(line + "\n");
    process.stdout.write(Buffer.concat([Buffer.from(`{"url":"${trap}\xff"}`, "latin1"), Buffer.from("\n")]));
    // A chatty stderr must not block the server.
    process.stderr.write("x".repeat(256 * 1024) + "\n");
    out(JSON.stringify({ url: good, note: "extra members are fine" }) + "\n");
    out("server: ready\n");
  },
};

await scenarios[process.env.STANDIN_SCENARIO ?? "announce"]();
