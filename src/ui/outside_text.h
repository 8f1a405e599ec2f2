#pragma once

#include <QString>

class QWidget;

namespace wexa::OutsideText {

// Text from outside (the service, mail, the user's files) in the forms the
// widgets that show it need, so that it shows as written: a tag in it is never
// read as rich text and an "&" in it never makes a keyboard shortcut.

// A tool tip that shows text as written. Qt reads tool tips as rich text
// whenever they look like it, and plain otherwise, so the text is escaped and
// always made rich (a paragraph keeping its spaces and line breaks).
QString toolTip(const QString& text);

// Gives widget toolTip(text) as its tool tip, and text as its accessible
// description: screen readers take the tool tip for the description when a
// widget has none, and would read its markup.
void setToolTip(QWidget* widget, const QString& text);

// The text to give QAbstractButton::setText: every "&" doubled, so none of
// them becomes an Alt shortcut, and the accessible name Qt derives from it
// keeps them.
QString forButton(const QString& text);

// What a button given forButton(text) shows when it paints its own text:
// the text as written.
QString asWritten(const QString& buttonText);

} // namespace wexa::OutsideText
