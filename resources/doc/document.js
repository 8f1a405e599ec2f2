// The document page: render(markdown) shows a Markdown text, setScale(n)
// its size (1 is normal). The text comes from outside: raw HTML is off, the
// result is sanitised, and only http(s) links and https images survive.
// A followed link is handed to the application as {open: address}.
"use strict";

(function () {
  const markdown = window.markdownit({ html: false, linkify: true, typographer: false });
  let bridge = null;

  function isWebAddress(value, schemes) {
    try {
      return schemes.includes(new URL(value).protocol);
    } catch (e) {
      return false;
    }
  }

  DOMPurify.addHook("afterSanitizeAttributes", function (node) {
    if (node.tagName === "A") {
      const href = node.getAttribute("href");
      if (href === null || !isWebAddress(href, ["http:", "https:"]))
        node.removeAttribute("href");
      node.removeAttribute("target");
    } else if (node.tagName === "IMG") {
      const src = node.getAttribute("src");
      if (src === null || !isWebAddress(src, ["https:"]))
        node.removeAttribute("src");
    }
  });

  const purifyOptions = {
    RETURN_DOM_FRAGMENT: true,
    ALLOWED_URI_REGEXP: /^https?:/i,
    FORBID_TAGS: ["style", "form", "input", "button", "iframe", "object", "embed"],
    FORBID_ATTR: ["style"],
  };

  window.render = function (text) {
    const root = document.getElementById("document");
    const html = markdown.render(String(text));
    root.replaceChildren(DOMPurify.sanitize(html, purifyOptions));
    root.classList.toggle("empty", String(text).length === 0);
  };

  window.setScale = function (scale) {
    const n = Number(scale);
    if (Number.isFinite(n) && n > 0)
      document.documentElement.style.setProperty("--scale", String(n));
  };

  document.addEventListener("click", function (event) {
    const link = event.target instanceof Element ? event.target.closest("a") : null;
    if (!link)
      return;
    event.preventDefault();
    const href = link.getAttribute("href");
    if (bridge && href !== null && isWebAddress(href, ["http:", "https:"]))
      bridge.post({ open: link.href });
  });

  // Nothing is dropped onto the page or dragged away as a navigation.
  document.addEventListener("dragover", function (event) { event.preventDefault(); });
  document.addEventListener("drop", function (event) { event.preventDefault(); });

  if (window.qt && window.qt.webChannelTransport) {
    new QWebChannel(window.qt.webChannelTransport, function (channel) {
      bridge = channel.objects.wexa;
    });
  }
})();
