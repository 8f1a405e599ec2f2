/*
 * Builds JavaScript to run in a page. The page text, fields and title scripts are function bodies
 * ending in a return, so they need wrapped() to supply the function and turn the outcome into
 * JSON.
 */
#include "web/browser_scripts.h"

namespace wexa {

QString BrowserScripts::pageText()
{
    // getElementsByTagName() gives a live list that shrinks with each removal; the Array.from()
    // copy keeps the loop from skipping elements. The removals change the page itself.
    return QStringLiteral(R"JS(
for (const tag of ['script', 'style', 'noscript', 'svg', 'iframe'])
    for (const element of Array.from(document.getElementsByTagName(tag)))
        element.remove();
const text = document.body ? document.body.innerText : '';
return text.replace(/\n{3,}/g, '\n\n').trim();
)JS");
}

QString BrowserScripts::fields()
{
    return QStringLiteral(R"JS(
const entries = [];
for (const element of document.querySelectorAll('input, select, textarea')) {
    const type = typeof element.type === 'string' ? element.type : '';
    if (type.toLowerCase() === 'hidden' || element.disabled)
        continue;
    const first = element.labels && element.labels.length ? element.labels[0].innerText : '';
    const label = first || element.getAttribute('aria-label') || element.getAttribute('placeholder')
        || element.getAttribute('name') || element.id || '';
    const name = element.getAttribute('name') || element.id || '';
    entries.push([element.tagName.toLowerCase(), type, label.trim().slice(0, 80), name]);
}
return JSON.stringify(entries);
)JS");
}

QString BrowserScripts::title() { return QStringLiteral("return document.title;"); }

QString BrowserScripts::wrapped(const QString& body)
{
    // A result arrives as {"value": "..."}, with null or undefined as an empty string; a thrown
    // error arrives as {"error": "..."} instead.
    return QStringLiteral(R"JS((function () {
try {
    const value = (function () {%1})();
    return JSON.stringify({ value: value === undefined || value === null ? '' : String(value) });
} catch (error) {
    return JSON.stringify({ error: String(error && error.message ? error.message : error) });
}
})())JS")
        .arg(body);
}

} // namespace wexa
