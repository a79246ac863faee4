// Requests the client sent that have no answer yet. When the client hangs up right after a call
// (closing standard input), the call still finishes, and its commit lands, before the exit.
import type { Transport } from "@modelcontextprotocol/sdk/shared/transport.js";
import type { JSONRPCMessage } from "@modelcontextprotocol/sdk/types.js";

type Id = string | number;

const requestId = (m: JSONRPCMessage): Id | undefined => ("method" in m && "id" in m ? m.id : undefined);
const responseId = (m: JSONRPCMessage): Id | undefined => (!("method" in m) && "id" in m ? (m.id as Id) : undefined);

/** Call after the server is connected (the transport's handlers are set then). */
export function trackRequests(transport: Transport): { idle(): Promise<void> } {
  const open = new Set<Id>();
  const waiters: Array<() => void> = [];
  const settle = () => {
    if (open.size) return;
    for (const w of waiters.splice(0)) w();
  };
  const receive = transport.onmessage;
  transport.onmessage = (message, extra) => {
    const id = requestId(message);
    if (id !== undefined) open.add(id);
    receive?.(message, extra);
  };
  const send = transport.send.bind(transport);
  transport.send = async (message, options) => {
    try {
      await send(message, options);
    } finally {
      const id = responseId(message);
      if (id !== undefined && open.delete(id)) settle();
    }
  };
  return {
    idle: () =>
      new Promise<void>((resolve) => {
        waiters.push(resolve);
        settle();
      }),
  };
}
