import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./foundation/styles.css";
import { AppShell } from "./app/AppShell";
import { loadProjectHome, loadTimeline, preloadPages, runSearch } from "./pages";

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppShell loaders={{ loadProjectHome, runSearch, loadTimeline }} />
    </StrictMode>,
  );
  // The other pages are fetched once the first one is drawn, so that switching to them is instant.
  requestAnimationFrame(() => setTimeout(() => void preloadPages()));
}
