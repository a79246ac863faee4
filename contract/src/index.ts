// The contract between the local server and the web UI: the records that cross HTTP, the note
// vocabulary and the node-text rules, written once and imported by both sides. Pure types and
// functions only: the web UI bundles it.
export * from "./noteTypes";
export * from "./nodeText";
export * from "./noteRecords";
export * from "./journalRecords";
export * from "./proposalRecords";
export * from "./todayRecords";
export * from "./projectRecords";
export * from "./searchRecords";
export * from "./documentRecords";
export * from "./cardRecords";
export * from "./insightsRecords";
export * from "./settingsRecords";
export * from "./syncRecords";
export * from "./bootstrapRecords";
export * from "./vaultRecords";
export * from "./undoRecords";
export * from "./sessionRecords";
