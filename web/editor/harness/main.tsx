// A page that shows only the document view (or, for the benchmark, only a canvas), so the
// browser tests and the benchmark reach it against the real server without the app frame.
import { createRoot } from "react-dom/client";
import "../../foundation/styles.css";
import { DocumentHarness } from "./DocumentHarness";
import { MapRenderHarness } from "./MapRenderHarness";

const params = new URLSearchParams(location.search);
const root = document.getElementById("root");
if (root) {
  createRoot(root).render(params.has("bench") ? <MapRenderHarness /> : <DocumentHarness params={params} />);
}
