// Marks the page as running, so a reader of the document (or a benchmark) can tell it loaded.
document.documentElement.dataset.ready = "true";
