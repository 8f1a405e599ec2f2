#pragma once

#include <functional>

class QString;
class QWidget;

namespace wexa {

// The e-mail signature's visual editor, made by the web plug-in
// (WebComponents::createSignatureEditor): a page that shows the signature's
// HTML and reports every edit. The editor belongs to its widget.
class SignatureEditor {
public:
    virtual ~SignatureEditor() = default;

    // The widget to place; deleting it ends the editor.
    virtual QWidget* widget() = 0;
    // Shows this HTML, once the page is ready; HTML the page holds already
    // (sent before, or reported by it) is not sent again.
    virtual void setHtml(const QString& html) = 0;
    // Called with true once the page has shown HTML it could show only
    // without some of its parts (scripts, style sheets, unsafe addresses):
    // the page then lets nobody edit it, so that no edit saves what is left
    // in its place; with false once it shows HTML it can edit.
    virtual void setReadOnlyNotice(std::function<void(bool readOnly)> notice) = 0;
};

} // namespace wexa
