// A small W3C WebDriver client: just the commands our flows use, over plain HTTP to a local
// driver (WebKit's WebKitWebDriver). Every wait polls the page for the state it needs.

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

/** Special keys of the WebDriver key table. */
export const Keys = {
  tab: "\uE004",
  enter: "\uE007",
  escape: "\uE00C",
  control: "\uE009",
  end: "\uE010",
} as const;

export class WebDriverError extends Error {}

export interface Element {
  readonly id: string;
}

export class WebDriverSession {
  private constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  /** Opens a session; the driver starts the browser named by `capabilities`. */
  static async create(driverUrl: string, capabilities: Record<string, unknown>): Promise<WebDriverSession> {
    const answer = await call(`${driverUrl}/session`, "POST", { capabilities: { alwaysMatch: capabilities } });
    const { sessionId } = answer as { sessionId: string };
    return new WebDriverSession(`${driverUrl}/session/${sessionId}`, sessionId);
  }

  async close(): Promise<void> {
    await call(this.base, "DELETE").catch(() => undefined);
  }

  url(): Promise<string> {
    return call(`${this.base}/url`, "GET") as Promise<string>;
  }

  async navigate(url: string): Promise<void> {
    await call(`${this.base}/url`, "POST", { url });
  }

  /** Runs `script` as a function body in the page; `arguments` holds `args`. */
  execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return call(`${this.base}/execute/sync`, "POST", { script, args }) as Promise<T>;
  }

  async find(css: string): Promise<Element | null> {
    const found = (await call(`${this.base}/elements`, "POST", { using: "css selector", value: css })) as Record<string, string>[];
    return found.length ? { id: found[0][ELEMENT_KEY] } : null;
  }

  /** Waits for an element matching `css`. */
  waitFor(css: string, what = css, ms = 20_000): Promise<Element> {
    return this.until(() => this.find(css), what, ms);
  }

  /** The first element matching `css` whose text contains `text`, or null. */
  async findWithText(css: string, text: string): Promise<Element | null> {
    const found = await this.execute<Record<string, string> | null>(
      "return [...document.querySelectorAll(arguments[0])].find((e) => (e.innerText ?? e.textContent ?? '').includes(arguments[1])) ?? null;",
      css,
      text,
    );
    return found ? { id: found[ELEMENT_KEY] } : null;
  }

  /** Clicks like a person: the pointer goes to the element's centre, so SVG nodes work too. */
  async click(css: string, withText?: string): Promise<void> {
    const element = await this.until(
      () => (withText === undefined ? this.find(css) : this.findWithText(css, withText)),
      withText === undefined ? css : `${css} with "${withText}"`,
    );
    const [x, y] = await this.execute<[number, number]>(
      "const e = arguments[0]; e.scrollIntoView({ block: 'nearest' }); const r = e.getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
      { [ELEMENT_KEY]: element.id },
    );
    await this.clickAt(x, y);
  }

  /** A mouse click at a point of the viewport. */
  async clickAt(x: number, y: number): Promise<void> {
    const actions = [
      { type: "pointerMove", origin: "viewport", x, y, duration: 0 },
      { type: "pointerDown", button: 0 },
      { type: "pointerUp", button: 0 },
    ];
    await call(`${this.base}/actions`, "POST", {
      actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }],
    });
    await call(`${this.base}/actions`, "DELETE");
  }

  /** Types into the element matching `css` (focusing it first), with WebDriver key codes. */
  async type(css: string, text: string): Promise<void> {
    const element = await this.waitFor(css);
    await call(`${this.base}/element/${element.id}/value`, "POST", { text });
  }

  /** Presses keys on whatever has the focus, e.g. `press(Keys.tab)`; modifiers stay down for the rest. */
  async press(...keys: string[]): Promise<void> {
    const down = keys.map((value) => ({ type: "keyDown", value }));
    const up = [...keys].reverse().map((value) => ({ type: "keyUp", value }));
    await call(`${this.base}/actions`, "POST", { actions: [{ type: "key", id: "keyboard", actions: [...down, ...up] }] });
    await call(`${this.base}/actions`, "DELETE");
  }

  /** The visible text of the first element matching `css`, or "" when there is none. */
  text(css: string): Promise<string> {
    return this.execute<string>(
      "const e = document.querySelector(arguments[0]); return e ? (e.innerText ?? e.textContent ?? '') : '';",
      css,
    );
  }

  count(css: string): Promise<number> {
    return this.execute<number>("return document.querySelectorAll(arguments[0]).length;", css);
  }

  /** Polls `probe` until it gives a truthy value. */
  async until<T>(probe: () => T | Promise<T>, what: string, ms = 20_000): Promise<NonNullable<T>> {
    const end = Date.now() + ms;
    for (;;) {
      const value = await probe();
      if (value) return value as NonNullable<T>;
      if (Date.now() > end) throw new WebDriverError(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 150));
    }
  }
}

async function call(url: string, method: string, body?: unknown): Promise<unknown> {
  const answer = await fetch(url, {
    method,
    headers: body === undefined ? undefined : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(120_000),
  });
  const text = await answer.text();
  let parsed: { value?: unknown };
  try {
    parsed = JSON.parse(text) as { value?: unknown };
  } catch {
    throw new WebDriverError(`${method} ${url}: the driver answered HTTP ${answer.status} with ${text.slice(0, 200)}`);
  }
  if (!answer.ok) {
    const value = parsed.value as { error?: string; message?: string } | undefined;
    throw new WebDriverError(`${method} ${url}: ${value?.error ?? answer.status}: ${value?.message ?? text.slice(0, 200)}`);
  }
  return parsed.value;
}
