// How a tool's outcome reaches the agent: its text, or a tool error carrying the same hint a
// person sees in the app. A refusal is an answer the agent can act on, never a crash.
import type { CallToolResult } from "@modelcontextprotocol/sdk/types.js";
import { DomainError } from "../errors";

export function toolError(message: string): CallToolResult {
  return { content: [{ type: "text", text: message }], isError: true };
}

export async function toolResult(log: (message: string) => void, run: () => Promise<string>): Promise<CallToolResult> {
  try {
    return { content: [{ type: "text", text: await run() }] };
  } catch (err) {
    if (err instanceof DomainError) return toolError(err.hint);
    log(`tool failed: ${(err as Error)?.stack ?? String(err)}`);
    return toolError("Sorvanta could not do this; its log (standard error of `sorvanta mcp`) has the details.");
  }
}
