// The document page: render(markdown) shows a Markdown text, setScale(n)
// its size (1 is normal). The text comes from outside: raw HTML is off, the
// result is sanitised, and only http(s) links survive. The page loads
// nothing remote: an image is shown as its alt text (or its address), as a
// link when its address is a web address. A followed link is handed to the
// application as {open: address}.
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

  // An image becomes the text that stands for it; inside a link it is
  // plain text, since links do not nest.
  markdown.renderer.rules.image = function (tokens, index, options, env, self) {
    const token = tokens[index];
    const src = token.attrGet("src") || "";
    const text = self.renderInlineAsText(token.children, options, env) || src;
    let depth = 0;
    for (let i = 0; i < index; ++i) {
      if (tokens[i].type === "link_open")
        ++depth;
      else if (tokens[i].type === "link_close")
        --depth;
    }
    const escape = markdown.utils.escapeHtml;
    if (depth > 0 || !isWebAddress(src, ["http:", "https:"]))
      return escape(text);
    return '<a href="' + escape(src) + '">' + escape(text) + "</a>";
  };

  DOMPurify.addHook("afterSanitizeAttributes", function (node) {
    if (node.tagName === "A") {
      const href = node.getAttribute("href");
      if (href === null || !isWebAddress(href, ["http:", "https:"]))
        node.removeAttribute("href");
      node.removeAttribute("target");
    }
  });

  const purifyOptions = {
    RETURN_DOM_FRAGMENT: true,
    ALLOWED_URI_REGEXP: /^https?:/i,
    FORBID_TAGS: ["style", "form", "input", "button", "iframe", "object", "embed", "img", "picture",
      "video", "audio", "source", "image"],
    FORBID_ATTR: ["style"],
  };

  // The document in parts of about kPart characters, cut before headings
  // of level one or two (outside code fences). A part whose source did not
  // change keeps its rendered nodes, so a document that grows at its end
  // costs the rendering of its last part, not of the whole.
  const kPart = 32768;
  let parts = [];

  function split(text) {
    const pieces = [];
    let current = [];
    let fence = null;
    for (const line of text.split("\n")) {
      const marker = /^ {0,3}(`{3,}|~{3,})/.exec(line);
      if (marker) {
        if (fence === null)
          fence = marker[1];
        else if (marker[1][0] === fence[0] && marker[1].length >= fence.length)
          fence = null;
      } else if (fence === null && /^#{1,2}[ \t]/.test(line) && current.length > 0) {
        pieces.push(current.join("\n"));
        current = [];
      }
      current.push(line);
    }
    pieces.push(current.join("\n"));
    const chunks = [];
    let chunk = [];
    let size = 0;
    for (const piece of pieces) {
      chunk.push(piece);
      size += piece.length + 1;
      if (size >= kPart) {
        chunks.push(chunk.join("\n"));
        chunk = [];
        size = 0;
      }
    }
    if (chunk.length > 0)
      chunks.push(chunk.join("\n"));
    return chunks;
  }

  window.render = function (text) {
    const root = document.getElementById("document");
    const source = String(text);
    const next = split(source).map(function (piece, index) {
      const old = parts[index];
      if (old && old.source === piece)
        return old;
      const node = document.createElement("div");
      node.className = "part";
      node.appendChild(DOMPurify.sanitize(markdown.render(piece), purifyOptions));
      return { source: piece, node: node };
    });
    next.forEach(function (part, index) {
      const held = root.children[index];
      if (held === part.node)
        return;
      if (held)
        root.replaceChild(part.node, held);
      else
        root.appendChild(part.node);
    });
    while (root.children.length > next.length)
      root.lastElementChild.remove();
    parts = next;
    root.classList.toggle("empty", source.length === 0);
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
