import { fieldOf, textOf } from "../../foundation/recordFields";
import type { Bootstrap, LlmSettings } from "@sorvanta/contract";
import { KeptState } from "../../foundation/KeptState";

/** The settings page's working copies. Every bootstrap load refreshes them, shown or not. */
export interface SettingsFields {
  remote: string;
  repoDir: string;
  /** None while the last bootstrap record carried no model settings. */
  model: LlmSettings | null;
}

export function newSettingsFields(): KeptState<SettingsFields> {
  return new KeptState<SettingsFields>({ remote: "", repoDir: "", model: null });
}

/**
 * The fields after a bootstrap load: the remote and the model settings are replaced, an unsaved
 * edit included; the repository directory is filled from `cwd` only while it is empty.
 */
export function fieldsAfterBootstrap(fields: SettingsFields, record: Bootstrap | null): SettingsFields {
  const llm = fieldOf(fieldOf(record, "config"), "llm");
  return {
    remote: textOf(fieldOf(fieldOf(record, "sync"), "remoteUrl")),
    repoDir: fields.repoDir === "" ? textOf(fieldOf(record, "cwd")) : fields.repoDir,
    model: llm !== null && typeof llm === "object" ? (llm as LlmSettings) : null,
  };
}
