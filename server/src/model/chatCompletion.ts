// One call to an OpenAI-compatible chat-completions endpoint (Ollama, LM Studio, the OpenAI API)
// with Node's fetch: a timeout, no redirects (a redirect could lead to another host than the one
// that was checked), a bounded answer, and the key sent only when one is set.
import { readCappedBody } from "../net/readCappedBody";
import { ModelError } from "./modelError";

export interface ChatRequest {
  baseUrl: string;
  model: string;
  apiKey?: string;
  system: string;
  user: string;
  timeoutMs: number;
}

const MAX_ANSWER = 1024 * 1024;

export function chatCompletionsUrl(baseUrl: string): string {
  return `${baseUrl.replace(/\/+$/, "")}/chat/completions`;
}

async function readBounded(res: Response): Promise<string> {
  const text = await readCappedBody(res, MAX_ANSWER);
  if (text === null) {
    throw new ModelError(
      502,
      "model answer too large",
      "The model server's answer is larger than 1 MiB; is the Base URL an OpenAI-compatible /v1 address?",
    );
  }
  return text;
}

const oneLine = (text: string) => text.replace(/\s+/g, " ").trim().slice(0, 200);

export async function chatComplete(req: ChatRequest): Promise<string> {
  const url = chatCompletionsUrl(req.baseUrl);
  const headers: Record<string, string> = { "content-type": "application/json", accept: "application/json" };
  if (req.apiKey) headers.authorization = `Bearer ${req.apiKey}`;
  const body = JSON.stringify({
    model: req.model,
    messages: [
      { role: "system", content: req.system },
      { role: "user", content: req.user },
    ],
    temperature: 0.2,
    stream: false,
  });
  const signal = AbortSignal.timeout(req.timeoutMs);
  let res: Response;
  let text: string;
  try {
    res = await fetch(url, { method: "POST", headers, body, redirect: "error", signal });
    text = await readBounded(res);
  } catch (err) {
    if (err instanceof ModelError) throw err;
    if (signal.aborted) {
      throw new ModelError(
        504,
        "model timed out",
        `The model server did not answer within ${Math.round(req.timeoutMs / 1000)} s; the task stays queued. Try a smaller model, or run the queue again.`,
      );
    }
    const cause = (err as { cause?: { code?: string; message?: string } }).cause;
    const why = cause?.code ?? cause?.message ?? (err as Error).message;
    throw new ModelError(
      502,
      "model unreachable",
      `Could not reach the model server at ${new URL(url).origin} (${why}). Is it running, and is the Base URL right?`,
    );
  }
  if (!res.ok) {
    throw new ModelError(
      502,
      "model error",
      `The model server answered ${res.status}${text ? `: ${oneLine(text)}` : ""}; the task stays queued.`,
    );
  }
  let content: unknown;
  try {
    content = (JSON.parse(text) as { choices?: Array<{ message?: { content?: unknown } }> }).choices?.[0]?.message?.content;
  } catch {
    content = undefined;
  }
  if (typeof content !== "string" || content.trim() === "") {
    throw new ModelError(
      502,
      "unexpected model answer",
      "The model server's answer holds no message; is the Base URL an OpenAI-compatible /v1 address?",
    );
  }
  return content.trim();
}
