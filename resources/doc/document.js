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
  //
  // A block is rendered where the reader looks first: the new blocks near
  // sight (a screen above it, two below) at once, the others as empty
  // elements about as tall as they will be ("waiting"), rendered a batch at a
  // time in tasks of their own, top first, once the frame that shows the
  // first ones is drawn. Scrolling, a resize and a new scale render what
  // comes near sight at once. So a long document is on screen long before
  // all of it is rendered, and no task runs long. Blocks are laid out only
  // near the screen (content-visibility in the style sheet).
  const outliner = window.markdownit({ html: false, linkify: true, typographer: false });
  outliner.core.ruler.enableOnly(["normalize", "block"]);

  let sections = []; // the texts, as sent
  let blocks = []; // { first, count, text, definitions, last, node, waiting, height }
  let definitions = {};
  let scale = 1;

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
          last: first + count === sections.length, node: null, waiting: false, height: 0 };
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

  // Renders waiting blocks into their elements. The sanitiser makes a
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
    let parts = [document.createDocumentFragment()];
    while (nodes.firstChild) {
      const next = nodes.firstChild;
      if (next.nodeName === "HR" && next.className === "wexa-cut") {
        next.remove();
        parts.push(document.createDocumentFragment());
        continue;
      }
      parts[parts.length - 1].appendChild(next);
    }
    // Should the markers not share them out, each block goes on its own.
    if (parts.length !== list.length) {
      parts = html.map(function (one) {
        return DOMPurify.sanitize(one, purifyOptions);
      });
    }
    list.forEach(function (block, index) {
      block.node.appendChild(parts[index]);
      block.node.classList.remove("waiting");
      block.waiting = false;
    });
  }

  // About how tall a block will stand at scale 1, in rows of 24 pixels: a
  // line that starts a paragraph, an item or a heading starts new rows, one
  // that goes on with a paragraph adds to it, about 90 characters to a row;
  // blank lines, headings and the starts of things add their space.
  function estimate(text) {
    let rows = 1;
    let paragraph = 0; // the characters of the paragraph that goes on
    let blank = true;
    for (let start = 0; start <= text.length;) {
      let end = text.indexOf("\n", start);
      if (end < 0)
        end = text.length;
      const length = end - start;
      const first = text.charAt(start);
      if (length === 0) {
        rows += 0.4;
        blank = true;
      } else if (blank || "#-*+>|0123456789".includes(first)) {
        rows += (first === "#" ? 2 : 0.25) + Math.ceil(length / 90);
        paragraph = length;
        blank = false;
      } else {
        rows += Math.ceil((paragraph + length) / 90) - Math.ceil(paragraph / 90);
        paragraph += length;
      }
      start = end + 1;
    }
    return rows * 24;
  }

  // A block stands at its estimate at the scale shown while it is out of
  // sight and not laid out (whether it waits or not: filling it changes no
  // size, so no other block is laid out again).
  function standAtEstimate(block) {
    block.node.style.containIntrinsicSize = "auto " + Math.round(block.height * scale) + "px";
  }

  // Gives a block a new, empty element that waits to be rendered.
  function wait(block) {
    block.node = document.createElement("div");
    block.node.className = "part waiting";
    block.height = estimate(block.text);
    standAtEstimate(block);
    block.waiting = true;
  }

  function anyWaiting() {
    return blocks.some(function (block) { return block.waiting; });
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
          last: block.last, node: block.node, waiting: block.waiting, height: block.height });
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
    for (const block of blocks) {
      if (block.node === null || (again && block.text.includes("[")))
        wait(block);
    }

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
    renderInSight();
  }

  // Renders the waiting blocks in sight, a screen above it and two below it,
  // and says whether there were any. Out of sight, a block stands at the
  // height it last had on screen, or at its estimate (the layout within a
  // task does not change that): once they are rendered, the ones after them
  // may have come nearer, so it looks again.
  function renderInSight() {
    let any = false;
    for (;;) {
      const reach = window.innerHeight;
      const list = [];
      for (const block of blocks) {
        if (!block.waiting)
          continue;
        const box = block.node.getBoundingClientRect();
        if (box.top > 3 * reach)
          break;
        if (box.bottom >= -reach)
          list.push(block);
      }
      if (list.length === 0)
        return any;
      renderBlocks(list);
      any = true;
    }
  }

  // Runs then(round) once the next frame is drawn.
  function afterFrame(then, round) {
    requestAnimationFrame(function () {
      setTimeout(function () {
        then(round);
      }, 0);
    });
  }

  // What is in sight once a frame has laid it out at its real size: blocks
  // came nearer where the estimates were too tall. Frame after frame (a few
  // at most) until nothing near sight waits; then done().
  function settleInSight(done) {
    afterFrame(function again(round) {
      if (renderInSight() && round < 4) {
        afterFrame(again, round + 1);
        return;
      }
      done();
    }, 0);
  }

  // The rest, a batch at a time, each in a task of its own.
  const later = new MessageChannel();
  let laterPosted = false;

  function renderLater() {
    if (laterPosted)
      return;
    if (!anyWaiting()) {
      completed = Math.max(completed, latest);
      tellCompleted();
      return;
    }
    laterPosted = true;
    later.port2.postMessage(null);
  }

  later.port1.onmessage = function () {
    laterPosted = false;
    const list = [];
    let size = 0;
    for (const block of blocks) {
      if (!block.waiting)
        continue;
      list.push(block);
      size += block.text.length;
      if (size >= kBatch)
        break;
    }
    renderBlocks(list);
    renderLater();
  };

  // The application numbers the documents it gives the page, higher each
  // time, also across loads of the page; the page says the number of the
  // latest it has drawn (laid out at once, then the frame after that drawn:
  // what is in sight is on screen) and of the latest it has rendered whole
  // (nothing waits). A number from an earlier load of the page is lower than
  // any the application gave since. A document without a number is not told.
  let latest = 0;
  let drawn = 0;
  let completed = 0;

  function tellDrawn() {
    if (bridge && drawn > 0)
      bridge.drawn(drawn);
  }

  function tellCompleted() {
    if (bridge && completed > 0)
      bridge.completed(completed);
  }

  // Once what is in sight is on screen, the page says the document is drawn
  // and renders what is out of sight (at once in a page that is not on
  // screen, which draws no frame).
  function documentShown(number) {
    latest = Number.isInteger(number) && number > 0 ? number : 0;
    const shown = latest;
    void document.documentElement.offsetHeight;
    settleInSight(function () {
      drawn = Math.max(drawn, shown);
      tellDrawn();
      renderLater();
    });
    if (document.hidden)
      renderLater();
  }
  document.addEventListener("visibilitychange", function () {
    if (document.hidden)
      renderLater();
  });

  // Replaces whatever is shown with the rendering of this text; `number`,
  // when given, is the application's number of this document.
  window.render = function (text, number) {
    show([String(text)], [-1]);
    documentShown(number);
  };

  // Texts sent ahead of an update in pieces, so that no one script is long.
  let staged = [];

  window.stage = function (pieces) {
    for (const piece of pieces)
      staged.push(String(piece));
  };

  // Shows a new list of sections made from the one shown (`shown` long, or
  // -1 when every item is a text):
  // each item is a section's text, [from, count] for that many sections
  // kept from the list shown, from the index `from` on, or {staged: n}: the
  // next n pieces staged, joined, are a section's text. The pieces staged go
  // with the update, shown or not; an update that leaves some of them unused
  // is refused (they were staged for another). `number` as for render.
  window.update = function (shown, items, number) {
    const pieces = staged;
    staged = [];
    if (shown >= 0 && shown !== sections.length)
      throw new Error("the page shows " + sections.length + " sections, not " + shown);
    const next = [];
    const from = [];
    let taken = 0;
    for (const item of items) {
      if (typeof item === "string") {
        next.push(item);
        from.push(-1);
        continue;
      }
      if (item !== null && typeof item === "object" && !Array.isArray(item)) {
        const count = item.staged;
        if (!Number.isInteger(count) || count < 1 || taken + count > pieces.length)
          throw new Error("no such pieces");
        next.push(pieces.slice(taken, taken + count).join(""));
        from.push(-1);
        taken += count;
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
    if (taken !== pieces.length)
      throw new Error((pieces.length - taken) + " pieces staged and not used");
    if (next.length === 0)
      throw new Error("no sections");
    show(next, from);
    documentShown(number);
  };

  // Comes before the render or update of the same script, so that the
  // blocks it leaves waiting stand at their estimate at this scale; the
  // blocks there are stand at it from now (one laid out before stands at
  // the height it had then). What waits near sight is rendered once the
  // script has run (its render or update renders that at once).
  window.setScale = function (value) {
    const n = Number(value);
    if (!Number.isFinite(n) || n <= 0 || n === scale)
      return;
    scale = n;
    document.documentElement.style.setProperty("--scale", String(n));
    for (const block of blocks)
      standAtEstimate(block);
    queueMicrotask(renderWhatCameInSight);
  };

  // Scrolling, a resize or a new scale: what waits near sight is rendered
  // now, as the sizes stand, and again after the frame that lays it out.
  let settling = false;

  function renderWhatCameInSight() {
    if (!anyWaiting())
      return;
    renderInSight();
    if (settling)
      return;
    settling = true;
    settleInSight(function () {
      settling = false;
    });
  }
  window.addEventListener("scroll", renderWhatCameInSight, { passive: true });
  window.addEventListener("resize", renderWhatCameInSight);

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
      tellCompleted();
    });
  }
})();
