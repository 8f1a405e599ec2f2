#pragma once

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
};

} // namespace wexa
