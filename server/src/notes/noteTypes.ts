// The note vocabulary lives in the contract shared with the web UI.
export * from "@sorvanta/contract/noteTypes";
