// The contract between the local server and the web UI: the records that cross HTTP, the note
// vocabulary and the node-text rules, written once and imported by both sides.
export * from "./noteTypes";
