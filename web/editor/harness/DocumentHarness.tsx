// The document view as the app frame mounts it: change events raise externalVersion, notices
// show in one status line, opened notes and evolution requests are written down.
import { useEffect, useState } from "react";
import { subscribeVaultChanges } from "../../foundation/api";
import type { Locale } from "../../foundation/texts";
import { DocumentView } from "../DocumentView";

export function DocumentHarness({ params }: { params: URLSearchParams }) {
  const [externalVersion, setExternalVersion] = useState(0);
  const [notices, setNotices] = useState<string[]>([]);
  const [opened, setOpened] = useState<string[]>([]);
  useEffect(() => subscribeVaultChanges(() => setExternalVersion((v) => v + 1)), []);
  const notify = (text: string) => setNotices((list) => [...list, text]);
  return (
    <div style={{ height: "100vh", display: "flex", flexDirection: "column" }}>
      <DocumentView
        docPath={params.get("doc") ?? ""}
        noteId={params.get("note") ?? undefined}
        locale={(params.get("locale") as Locale | null) ?? "en"}
        externalVersion={externalVersion}
        onSelectNote={(id) => setOpened((list) => [...list, `note:${id}`])}
        onOpenEvolution={(id) => setOpened((list) => [...list, `evolution:${id}`])}
        onNotify={notify}
      />
      <div role="status" data-testid="harness-notices">
        {notices.join("\n")}
      </div>
      <div data-testid="harness-opened">{opened.join("\n")}</div>
    </div>
  );
}
