// A stand-in for an OpenAI-compatible model server on 127.0.0.1: records every request and
// answers as told ("ok" with a fixed reply, "fail" with 500, "hang" never); `script` tells the
// next requests one by one before `mode` applies again.
import { createServer, type IncomingHttpHeaders } from "node:http";
import type { AddressInfo } from "node:net";

export interface SeenModelRequest {
  method: string;
  path: string;
  headers: IncomingHttpHeaders;
  body: { model?: string; messages?: Array<{ role: string; content: string }>; [k: string]: unknown };
}

export interface ModelStandIn {
  baseUrl: string;
  requests: SeenModelRequest[];
  mode: "ok" | "fail" | "hang";
  script: Array<"ok" | "fail" | "hang">;
  reply: string;
  close(): Promise<void>;
}

export async function startModelStandIn(): Promise<ModelStandIn> {
  const standIn = {
    requests: [] as SeenModelRequest[],
    mode: "ok",
    script: [] as ModelStandIn["script"],
    reply: "Why does the importer lose its last row?",
  } as ModelStandIn;
  const server = createServer((req, res) => {
    let text = "";
    req.on("data", (d: Buffer) => (text += d.toString()));
    req.on("end", () => {
      standIn.requests.push({ method: req.method ?? "", path: req.url ?? "", headers: req.headers, body: JSON.parse(text || "{}") });
      const mode = standIn.script.shift() ?? standIn.mode;
      if (mode === "hang") return;
      if (mode === "fail") return void res.writeHead(500, { "content-type": "application/json" }).end('{"error":"model crashed"}');
      res.writeHead(200, { "content-type": "application/json" }).end(
        JSON.stringify({
          id: "x",
          object: "chat.completion",
          choices: [{ index: 0, message: { role: "assistant", content: standIn.reply }, finish_reason: "stop" }],
        }),
      );
    });
  });
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  const { port } = server.address() as AddressInfo;
  standIn.baseUrl = `http://127.0.0.1:${port}/v1`;
  standIn.close = () =>
    new Promise((r) => {
      server.closeAllConnections();
      server.close(() => r());
    });
  return standIn;
}
