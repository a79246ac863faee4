import { useMemo } from "react";
import { fieldOf, listOf, textList, textOf } from "../../foundation/recordFields";
import { uiTexts, type Locale } from "../../foundation/texts";
import type { Bootstrap, LlmSettings } from "../../foundation/types";
import { AboutBanner } from "./AboutBanner";
import { AgentsCard } from "./AgentsCard";
import { ModelCard } from "./ModelCard";
import { settingsActions } from "./settingsActions";
import { SyncCard } from "./SyncCard";

export interface SettingsViewProps {
  locale: Locale;
  /** The shell's last bootstrap record; the page draws everything else from it. */
  bootstrap: Bootstrap | null;
  remoteField: string;
  onRemoteFieldChange: (value: string) => void;
  repoDirField: string;
  onRepoDirFieldChange: (value: string) => void;
  modelSettings: LlmSettings | null;
  onModelSettingsChange: (next: LlmSettings) => void;
  loadBootstrap: () => Promise<unknown>;
  onNotify: (message: string) => void;
}

/** Sync and settings: no state of its own; the shell keeps the fields it edits. */
export function SettingsView(props: SettingsViewProps) {
  const {
    locale,
    bootstrap,
    remoteField,
    onRemoteFieldChange,
    repoDirField,
    onRepoDirFieldChange,
    modelSettings,
    onModelSettingsChange,
    loadBootstrap,
    onNotify,
  } = props;
  const texts = uiTexts[locale];
  const actions = useMemo(() => settingsActions({ loadBootstrap, onNotify }), [loadBootstrap, onNotify]);
  const sync = fieldOf(bootstrap, "sync");
  return (
    <div className="sv-page">
      <AboutBanner slogan={texts.slogan} />
      <div className="sv-two-col">
        <SyncCard
          texts={texts}
          vault={textOf(fieldOf(bootstrap, "vault"))}
          remoteField={remoteField}
          onRemoteFieldChange={onRemoteFieldChange}
          conflicts={textList(fieldOf(sync, "conflicts"))}
          recentCommits={listOf(fieldOf(sync, "recentCommits"))}
          onSaveRemote={() => void actions.saveRemote(remoteField)}
          onSyncNow={() => void actions.syncNow()}
          onResolve={(path, resolution) => void actions.resolveConflict(path, resolution)}
        />
      </div>
      <div className="sv-two-col">
        <AgentsCard
          texts={texts}
          repoDirField={repoDirField}
          onRepoDirFieldChange={onRepoDirFieldChange}
          onConnect={() => void actions.connectRepo(repoDirField)}
        />
        <ModelCard
          texts={texts}
          settings={modelSettings}
          onSettingsChange={onModelSettingsChange}
          queueLength={listOf(fieldOf(bootstrap, "queue")).length}
          onSave={() => modelSettings && void actions.saveSettings(modelSettings)}
          onRunQueue={() => void actions.runQueue()}
          onTidy={() => void actions.tidy()}
        />
      </div>
    </div>
  );
}
