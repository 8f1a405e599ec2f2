/*
 * Paints a rounded gold card and lays the title, a sentence and two buttons on it. The title comes
 * from HotkeyRoute and the screen link's visibility from ScreenPermission; refresh reads both when
 * the card is shown and whenever either announces a change. "Got it" only emits dismissed, leaving
 * the removal to whoever listens, and the screen link sends a request to ScreenPermission.
 */
#include "shell/hotkey_lesson.h"

#include "platform/hotkey_route.h"
#include "platform/screen_permission.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace wexa {

namespace {

// The card's text colour at an opacity from 0 to 1, as a style sheet value: ink(0.75) ends in
// ",0.75)".
QString ink(qreal opacity)
{
    const QColor color = WexaMacTheme::obsidian();
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(opacity);
}

QLabel* text(const QString& words, qreal pixelSize, QFont::Weight weight, qreal opacity, QWidget* parent)
{
    auto* label = new QLabel(words, parent);
    label->setFont(WexaMacTheme::font(pixelSize, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ink(opacity)));
    label->setWordWrap(true);
    return label;
}

} // namespace

HotkeyLesson::HotkeyLesson(QWidget* parent)
    : QWidget(parent)
    , m_title(text(titleText(), 13, QFont::DemiBold, 1, this))
    , m_screenLink(new QPushButton(QStringLiteral("Let Wexa see your screen too \u2192"), this))
    , m_gotIt(new QPushButton(QStringLiteral("Got it"), this))
{
    // Painted buttons: a click leaves the keyboard focus where it was.
    m_screenLink->setFocusPolicy(Qt::TabFocus);
    m_gotIt->setFocusPolicy(Qt::TabFocus);
    auto* outer = new QVBoxLayout(this);
    // The first number of each sum is the space outside the painted card, the second the padding
    // inside it. They must match the rectangle in paintEvent, 18 at the sides and 14 above; the
    // card reaches the widget's bottom edge, so the last margin is padding alone.
    outer->setContentsMargins(18 + 16, 14 + 12, 18 + 16, 12);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* stars = new QLabel(this);
    stars->setPixmap(
        ThemeIcon::pixmap(QStringLiteral("sparkles"), 15, WexaMacTheme::obsidian(), devicePixelRatioF()));
    row->addWidget(stars, 0, Qt::AlignVCenter);

    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    // Keeps QLabel from guessing that a title with words from HotkeyRoute is rich text.
    m_title->setTextFormat(Qt::PlainText);
    words->addWidget(m_title);
    words->addWidget(
        text(QStringLiteral("In a PDF, in Mail, in a spreadsheet \u2014 ask Wexa to read it, draft it, file "
                            "it, book it. Without leaving what you're doing."),
            11.5, QFont::Normal, 0.75, this));
    m_screenLink->setFlat(true);
    m_screenLink->setCursor(Qt::PointingHandCursor);
    QFont linkFont = WexaMacTheme::font(11.5, QFont::DemiBold);
    linkFont.setUnderline(true);
    m_screenLink->setFont(linkFont);
    m_screenLink->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                       "padding: 3px 0 0 0; text-align: left; }")
            .arg(ink(1)));
    words->addWidget(m_screenLink, 0, Qt::AlignLeft);
    row->addLayout(words, 1);

    m_gotIt->setCursor(Qt::PointingHandCursor);
    m_gotIt->setFont(WexaMacTheme::font(12, QFont::DemiBold));
    m_gotIt->setFixedHeight(28);
    m_gotIt->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 7px; "
                       "padding: 0 12px; } QPushButton:hover { background: %3; }")
            .arg(ink(1), ink(0.10), ink(0.16)));
    row->addWidget(m_gotIt, 0, Qt::AlignVCenter);
    outer->addLayout(row);

    connect(m_gotIt, &QPushButton::clicked, this, &HotkeyLesson::dismissed);
    connect(m_screenLink, &QPushButton::clicked, this, [] { ScreenPermission::instance().request(); });
    // Both sources are shared objects that may change while the card is up; with this as the
    // receiver, the connections end with the card.
    connect(&HotkeyRoute::instance(), &HotkeyRoute::changed, this, &HotkeyLesson::refresh);
    connect(&ScreenPermission::events(), &ScreenPermissionEvents::changed, this, &HotkeyLesson::refresh);
}

// Reads the route afresh on each call. A key "Ctrl+Shift+H" gives "Press Ctrl+Shift+H from
// anywhere"; with Way::Command the command takes the place of the key.
QString HotkeyLesson::titleText()
{
    const HotkeyRoute& route = HotkeyRoute::instance();
    if (route.way() == HotkeyRoute::Way::Command)
        return QStringLiteral(
            "Bind \u201c%1\u201d to a key in your keyboard settings, then press it from anywhere")
            .arg(HotkeyRoute::command());
    return QStringLiteral("Press %1 from anywhere").arg(route.key());
}

void HotkeyLesson::refresh()
{
    m_title->setText(titleText());
    m_screenLink->setVisible(!ScreenPermission::instance().preflight());
}

void HotkeyLesson::showEvent(QShowEvent* event)
{
    // The constructor does not set the link's visibility, so this call decides it when the card is
    // first shown.
    refresh();
    QWidget::showEvent(event);
}

void HotkeyLesson::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves 18 free at each side and 14 above: a widget of 600 by 100 gets a card of 564 by 86
    // starting at (18, 14).
    const QRectF card = QRectF(rect()).adjusted(18, 14, -18, 0);
    QLinearGradient gradient(card.topLeft(), card.bottomLeft());
    gradient.setColorAt(0, WexaMacTheme::goldBright());
    gradient.setColorAt(1, WexaMacTheme::gold());
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    painter.fillPath(shape, gradient);
}

} // namespace wexa
