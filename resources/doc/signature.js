// The signature page: shows the signature it is given with setSignature(html)
// and posts {signature: html} to the "wexa" object after every edit. Whatever
// comes in (the given signature, a paste, a drop) is cleaned first: no
// scripts, frames, embedded objects or style sheets, no event attributes,
// no javascript:, vbscript: or data: link addresses (a link keeps any other
// address: clicks do nothing here), and no position or url() in a style
// (nothing laid over the editor, nothing loaded by a style). The page's
// policy allows no inline script either.
//
// A given signature that loses anything to the cleaning is shown but cannot
// be edited here, so that no edit saves the cleaned copy in its place:
// setSignature answers "readOnly" for it and "editable" otherwise.
"use strict";

(function () {
  const editor = document.getElementById("signature");
  let wexa = null;

  const blockedElements = new Set([
    "script", "iframe", "frame", "frameset", "object", "embed", "applet", "base", "meta", "link",
    "form", "noscript", "template", "portal", "style",
  ]);
  const addressAttributes = new Set([
    "href", "src", "action", "formaction", "xlink:href", "background", "poster", "data", "srcset",
  ]);

  function unsafeAddress(value) {
    const plain = String(value).replace(/[\u0000-\u0020\u007f-\u009f]/g, "").toLowerCase();
    return plain.startsWith("javascript:") || plain.startsWith("vbscript:") || plain.startsWith("data:text/html");
  }

  function unsafeLink(value) {
    const plain = String(value).replace(/[\u0000-\u0020\u007f-\u009f]/g, "").toLowerCase();
    return ["javascript:", "vbscript:", "data:"].some((scheme) => plain.startsWith(scheme));
  }

  // How many things the cleaning took out since it was last reset.
  let dropped = 0;

  // A declaration that places the element or loads something.
  function unsafeDeclaration(name, value) {
    return name === "position" || /(url|image-set|image|element|cross-fade)\(/i.test(value);
  }

  function cleanStyle(element) {
    const style = element.style;
    if (!style || !element.hasAttribute("style")) return;
    const unsafe = [];
    for (let i = 0; i < style.length; ++i) {
      if (unsafeDeclaration(style[i].toLowerCase(), style.getPropertyValue(style[i]))) unsafe.push(style[i]);
    }
    if (unsafe.length === 0) return;
    dropped += unsafe.length;
    for (const name of unsafe) style.removeProperty(name);
    if (style.length === 0) element.removeAttribute("style");
  }

  function cleanElement(element) {
    for (const attribute of Array.from(element.attributes)) {
      const name = attribute.name.toLowerCase();
      if (name.startsWith("on") || name === "srcdoc" || (addressAttributes.has(name) && unsafeAddress(attribute.value))
          || ((name === "href" || name === "xlink:href") && unsafeLink(attribute.value))) {
        element.removeAttribute(attribute.name);
        ++dropped;
      }
    }
    cleanStyle(element);
  }

  function cleanTree(root) {
    const elements = root.querySelectorAll ? Array.from(root.querySelectorAll("*")) : [];
    if (root.nodeType === Node.ELEMENT_NODE) elements.unshift(root);
    for (const element of elements) {
      if (blockedElements.has(element.localName.toLowerCase())) {
        element.remove();
        ++dropped;
      } else {
        cleanElement(element);
      }
    }
  }

  function clean(html) {
    const holder = document.createElement("template");
    holder.innerHTML = String(html);
    cleanTree(holder.content);
    return holder.innerHTML;
  }

  function report() {
    if (wexa) wexa.postMessage({ signature: editor.innerHTML });
  }

  window.setSignature = function (html) {
    dropped = 0;
    const shown = clean(html);
    const whole = dropped === 0;
    editor.contentEditable = whole ? "true" : "false";
    editor.setAttribute("aria-readonly", whole ? "false" : "true");
    editor.innerHTML = shown;
    return whole ? "editable" : "readOnly";
  };

  function insert(data) {
    const html = data.getData("text/html");
    if (html) {
      document.execCommand("insertHTML", false, clean(html));
    } else {
      document.execCommand("insertText", false, data.getData("text/plain"));
    }
  }

  editor.addEventListener("paste", (event) => {
    event.preventDefault();
    insert(event.clipboardData);
  });
  editor.addEventListener("drop", (event) => {
    event.preventDefault();
    insert(event.dataTransfer);
  });
  editor.addEventListener("input", report);
  // Whatever else reaches the editor is cleaned as it arrives.
  new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.type === "attributes") {
        if (change.target.isConnected) cleanElement(change.target);
      } else {
        for (const node of change.addedNodes) {
          if (node.nodeType === Node.ELEMENT_NODE) cleanTree(node);
        }
      }
    }
  }).observe(editor, { childList: true, subtree: true, attributes: true });
  // No link in the signature is followed from here.
  document.addEventListener("click", (event) => {
    if (event.target.closest && event.target.closest("a")) event.preventDefault();
  });

  new QWebChannel(qt.webChannelTransport, (channel) => {
    wexa = channel.objects.wexa;
  });
})();
