// POST /api/tidy: loose markdown files move into the library as notes; `moved` lists from and to.
import type { TidyAnswer } from "@sorvanta/contract/vaultRecords";
import type { FastifyInstance } from "fastify";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { tidyVault } from "./tidyVault";

export function tidyRoutes(app: FastifyInstance, vault: VaultAccess): void {
  app.post("/api/tidy", async (): Promise<TidyAnswer> => tidyVault(vault));
}
