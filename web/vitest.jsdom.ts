// The jsdom test environment of this workspace's own Vitest. npm keeps jsdom (and a Vitest
// that sees it) inside web/node_modules, so a Vitest started from the repository root would
// not find it; importing the environment from here resolves it beside this file.
import { builtinEnvironments } from "vitest/environments";

export default builtinEnvironments.jsdom;
