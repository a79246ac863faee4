// Page tests: Today drawn from a record, with what it tells the shell written down.
import type { TodayData } from "@sorvanta/contract";
import { render } from "@testing-library/react";
import { TodayPage } from "./TodayPage";

/** Renders Today on `data`; answers the notices shown, the notes opened and how often Today reloaded. */
export function renderTodayPage(data: Partial<TodayData>) {
  const notices: Array<[string, unknown]> = [];
  const opened: string[] = [];
  let reloads = 0;
  render(
    <TodayPage
      locale="en"
      todayData={{ journals: [], ...data } as TodayData}
      onOpenNote={(id) => opened.push(id)}
      openDocument={() => {}}
      onNotify={(message, options) => notices.push([message, options])}
      loadToday={async () => void reloads++}
      loadBootstrap={async () => {}}
    />,
  );
  return { notices, opened, reloads: () => reloads };
}
