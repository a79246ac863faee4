// An MCP client from the SDK itself, talking over stdio to a `sorvanta mcp` process, as a coding
// agent would:  const agent = await startMcpClient(command, args);  agent.call("log", {...})
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import type { CallToolResult } from "@modelcontextprotocol/sdk/types.js";
import type { Readable } from "node:stream";

export interface McpAgent {
  client: Client;
  /** Calls a tool; answers its text and whether it is a tool error. */
  call(name: string, args: Record<string, unknown>): Promise<{ text: string; isError: boolean }>;
  /** Transport faults seen so far (a line on stdout that is not a protocol message is one). */
  faults: Error[];
  stderr(): string;
  close(): Promise<void>;
}

export async function startMcpClient(command: string, args: string[], env: NodeJS.ProcessEnv = {}, name = "test-agent"): Promise<McpAgent> {
  const transport = new StdioClientTransport({ command, args, env: { ...process.env, ...env } as Record<string, string>, stderr: "pipe" });
  let stderr = "";
  (transport.stderr as Readable | null)?.on("data", (d: Buffer) => (stderr += d.toString()));
  const faults: Error[] = [];
  const client = new Client({ name, version: "1.0.0" });
  await client.connect(transport);
  // Set after connect, which installs its own handler; ours keeps every fault for the test.
  const onerror = transport.onerror;
  transport.onerror = (err) => {
    faults.push(err);
    onerror?.(err);
  };
  return {
    client,
    faults,
    stderr: () => stderr,
    async call(toolName, toolArgs) {
      const result = (await client.callTool({ name: toolName, arguments: toolArgs })) as CallToolResult;
      const text = result.content.map((c) => (c.type === "text" ? c.text : "")).join("");
      return { text, isError: result.isError === true };
    },
    close: () => client.close(),
  };
}
