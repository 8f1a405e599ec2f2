#pragma once

#include <QString>

namespace wexa {

// The text to give QWidget::setWindowTitle for a title from outside (a
// subject, a document's title), so that it shows as written: Qt takes "[*]"
// in a window title for the place of its modified-marker and hides it, and
// shows "[*][*]" as one literal "[*]".
QString outsideWindowTitle(const QString& title);

} // namespace wexa
