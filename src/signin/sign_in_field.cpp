/*
 * Styles a line edit for the sign-in form and keeps the Return key from travelling on to the
 * widgets around it. The colours come from the theme as text in a style sheet, apart from the
 * placeholder's, which goes through the palette.
 */
#include "signin/sign_in_field.h"

#include "ui/wexa_mac_theme.h"

#include <QKeyEvent>

namespace wexa {

namespace {

// Alpha stays on QColor's scale of 0 to 255, so 71 is about 28% opaque.
QString rgba(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

SignInField::SignInField(const QString& title, bool secure, QWidget* parent)
    : QLineEdit(parent)
{
    setPlaceholderText(title);
    setAccessibleName(title);
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    setFont(WexaMacTheme::font(14));
    setFixedHeight(44);
    // The style sheet draws the border, so the native macOS focus ring is turned off.
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // 13 pixels of room on each side, the 1-pixel border included.
    setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 11px;"
                                 " padding: 0 12px; color: %3; selection-background-color: %4; }")
                      .arg(rgba(QColor(0, 0, 0, 71)), rgba(WexaMacTheme::border()),
                          rgba(WexaMacTheme::ivory()), rgba(WexaMacTheme::gold())));
    QPalette colours = palette();
    colours.setColor(QPalette::PlaceholderText, WexaMacTheme::secondary());
    setPalette(colours);
}

void SignInField::keyPressEvent(QKeyEvent* event)
{
    // The base class goes first: it emits returnPressed and may leave the event ignored, which
    // would pass the key to the parent.
    QLineEdit::keyPressEvent(event);
    // Return is the form's (returnPressed); it goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

} // namespace wexa
