#pragma once

#include <QString>

namespace wexa {

// The text to give QWidget::setWindowTitle so that a title from outside (a
// subject, a workspace's title) shows as written. Qt reads "[*]" in a window
// title as the place of its modified-marker and hides it; a doubled "[*][*]"
// shows as one "[*]".
QString outsideWindowTitle(const QString& text);

} // namespace wexa
