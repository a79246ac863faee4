// Vault-wide actions: connecting a code repository, tidying loose files, change events.

/** Body of POST /api/agents/connect. */
export interface ConnectBody {
  /** Absolute path of the code repository. */
  repoDir: string;
  scope?: "project";
}

/** Answer of POST /api/agents/connect. */
export interface ConnectAnswer {
  project: string;
  /** Repository paths created or changed by this call; an already right file is not listed. */
  written: string[];
  /** Files left as they were, each with the reason. */
  warnings: string[];
}

export interface Move {
  from: string;
  to: string;
}

/** Answer of POST /api/tidy: loose markdown files moved into the library as notes. */
export interface TidyAnswer {
  moved: Move[];
}

/** Data of a `vault-changed` event on GET /api/events. */
export interface VaultChanged {
  files: string[];
}

/** Every failure: what went wrong, and what to do (the text the UI shows). */
export interface ErrorAnswer {
  error: string;
  hint: string;
}
