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

  // The document is shown as a list of sections: the text before the first
  // line that starts with "## ", then one section from each such line to the
  // next. The application sends every section the first time and then only
  // the sections that changed (update). Sections are rendered in blocks, each
  // block in an element of its own that stays while its sections do. A
  // "## " line always ends a paragraph, list, quote, table or definition, so
  // a block boundary there gives the same HTML as rendering the whole text,
  // except inside a fenced code block: a block whose text leaves a fence open
  // takes in the sections after it until the fence is closed. Reference
  // definitions belong to the whole document: every block is rendered with
  // the definitions of all blocks (the first of a label wins, as in one
  // render), and when they change every block that holds a "[" is rendered
  // again.
  const outliner = window.markdownit({ html: false, linkify: true, typographer: false });
  outliner.core.ruler.enableOnly(["normalize", "block"]);

  let sections = []; // the texts, as sent
  let blocks = []; // { first, count, text, definitions, last, node }
  let definitions = {};

  // What a block's text holds that reaches beyond it: its reference
  // definitions, and whether a "## " line after it would be inside a fenced
  // code block. Parsed only when its text could hold either.
  function outline(text) {
    const mayDefine = text.includes("]:");
    const mayFence = text.includes("```") || text.includes("~~~");
    if (!mayDefine && !mayFence)
      return { definitions: null, open: false };
    const env = {};
    const tokens = outliner.parse(text + "\n## end", env);
    const last = tokens[tokens.length - 1];
    return { definitions: env.references || null, open: !last || last.type !== "heading_close" };
  }

  // The block of sections from `first` on: one section, or as many as its
  // fence takes in (doubled each time, so a long fence is parsed a few times
  // at most, not once for every section in it).
  function makeBlock(first) {
    let count = 1;
    for (;;) {
      const text = sections.slice(first, first + count).join("\n");
      const found = outline(text);
      if (!found.open || first + count >= sections.length)
        return { first: first, count: count, text: text, definitions: found.definitions,
          last: first + count === sections.length, node: null };
      count = Math.min(count * 2, sections.length - first);
    }
  }

  function collectDefinitions() {
    const all = {};
    for (const block of blocks) {
      if (!block.definitions)
        continue;
      for (const label of Object.keys(block.definitions)) {
        if (typeof all[label] === "undefined")
          all[label] = block.definitions[label];
      }
    }
    return all;
  }

  function sameDefinitions(a, b) {
    const labels = Object.keys(a);
    if (labels.length !== Object.keys(b).length)
      return false;
    return labels.every(function (label) {
      const other = b[label];
      return other !== undefined && other.href === a[label].href && other.title === a[label].title;
    });
  }

  // Renders blocks into elements of their own. The sanitiser makes a
  // document of its own on every call, and its cost grows faster than the
  // HTML it is given: blocks go to it in batches of about kBatch characters
  // of Markdown, their HTML joined with a marker between them (which no
  // Markdown makes, since raw HTML is off), and the sanitised nodes are
  // shared out at the markers.
  const kBatch = 32768;
  const kCut = '<hr class="wexa-cut">';

  function renderBatch(list) {
    const html = list.map(function (block) {
      const env = { references: Object.create(definitions) };
      return markdown.render(block.last ? block.text : block.text + "\n", env);
    });
    const nodes = DOMPurify.sanitize(html.join(kCut), purifyOptions);
    let index = 0;
    let node = document.createElement("div");
    while (nodes.firstChild) {
      const next = nodes.firstChild;
      if (next.nodeName === "HR" && next.className === "wexa-cut") {
        next.remove();
        list[index++].node = node;
        node = document.createElement("div");
        continue;
      }
      node.appendChild(next);
    }
    if (index !== list.length - 1)
      throw new Error("the blocks did not come apart");
    list[index].node = node;
    for (const block of list)
      block.node.className = "part";
  }

  function renderBlocks(list) {
    let batch = [];
    let size = 0;
    for (const block of list) {
      batch.push(block);
      size += block.text.length;
      if (size >= kBatch) {
        renderBatch(batch);
        batch = [];
        size = 0;
      }
    }
    if (batch.length > 0)
      renderBatch(batch);
  }

  // Shows `next`, a list of sections; `from[i]` is the index the section had
  // in the list shown before, or -1 for a section that is new or changed.
  function show(next, from) {
    const old = blocks;
    const blockAt = new Map(); // old first section -> its block
    for (const block of old)
      blockAt.set(block.first, block);
    sections = next;
    blocks = [];
    for (let i = 0; i < sections.length;) {
      const block = from[i] >= 0 ? blockAt.get(from[i]) : undefined;
      // A block keeps its element where it has the same sections and is
      // still the last, or still not: the line break after a block that is
      // not last ends its last line (a code block's last line keeps it).
      let same = block !== undefined && i + block.count <= sections.length
        && (i + block.count === sections.length) === block.last;
      for (let k = 1; same && k < block.count; ++k)
        same = from[i + k] === block.first + k;
      if (same) {
        blocks.push({ first: i, count: block.count, text: block.text, definitions: block.definitions,
          last: block.last, node: block.node });
        i += block.count;
      } else {
        const made = makeBlock(i);
        blocks.push(made);
        i += made.count;
      }
    }
    // Only a text with a "[" can use a definition.
    const found = collectDefinitions();
    const again = !sameDefinitions(found, definitions);
    definitions = found;
    renderBlocks(blocks.filter(function (block) {
      return block.node === null || (again && block.text.includes("["));
    }));

    const root = document.getElementById("document");
    const shown = new Set(blocks.map(function (block) { return block.node; }));
    for (const block of old) {
      if (!shown.has(block.node))
        block.node.remove();
    }
    // What is left are the kept elements in their old order.
    let held = root.firstElementChild;
    for (const block of blocks) {
      if (held === block.node)
        held = held.nextElementSibling;
      else
        root.insertBefore(block.node, held);
    }
    while (held) {
      const next = held.nextElementSibling;
      held.remove();
      held = next;
    }
    root.classList.toggle("empty", sections.length === 1 && sections[0].length === 0);
  }

  // The application counts the documents it gives the page, and the page
  // says how many it has drawn: each document is laid out at once, and once
  // the frame after it has been drawn the page reports its count.
  let given = 0;
  let drawn = 0;

  function tellDrawn() {
    if (bridge && drawn > 0)
      bridge.drawn(drawn);
  }

  function drawWhenLaidOut() {
    const count = ++given;
    void document.documentElement.offsetHeight;
    requestAnimationFrame(function () {
      setTimeout(function () {
        drawn = Math.max(drawn, count);
        tellDrawn();
      }, 0);
    });
  }

  // Replaces whatever is shown with the rendering of this text.
  window.render = function (text) {
    show([String(text)], [-1]);
    drawWhenLaidOut();
  };

  // Shows a new list of sections made from the one shown (`shown` long, or
  // -1 when every item is a text):
  // each item is a section's text, or [from, count] for that many sections
  // kept from the list shown, from the index `from` on.
  window.update = function (shown, items) {
    if (shown >= 0 && shown !== sections.length)
      throw new Error("the page shows " + sections.length + " sections, not " + shown);
    const next = [];
    const from = [];
    for (const item of items) {
      if (typeof item === "string") {
        next.push(item);
        from.push(-1);
        continue;
      }
      const first = item[0];
      const count = item[1];
      if (!Number.isInteger(first) || !Number.isInteger(count) || first < 0 || count < 1
          || first + count > sections.length)
        throw new Error("no such sections");
      for (let k = 0; k < count; ++k) {
        next.push(sections[first + k]);
        from.push(first + k);
      }
    }
    if (next.length === 0)
      throw new Error("no sections");
    show(next, from);
    drawWhenLaidOut();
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
      tellDrawn();
    });
  }
})();
