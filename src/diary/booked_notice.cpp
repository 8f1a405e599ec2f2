/*
 * Builds a small fixed-width dialog around a message and one button, and paints its background as
 * a card. Clicking the button accepts the dialog, and the Return keys are routed through that same
 * click, so both ways of confirming end alike.
 */
#include "diary/booked_notice.h"

#include "diary/diary_faces.h"
#include "ui/door.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wexa {

BookedNotice::BookedNotice(const QString& message, QWidget* parent)
    : QDialog(parent)
    , m_message(themeLabel(message, WexaMacTheme::font(13), WexaMacTheme::secondary(), this))
    , m_done(new Door(Door::Look::Gold, QStringLiteral("Done"), this))
{
    setWindowTitle(QStringLiteral("Booked in"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->addWidget(
        themeLabel(QStringLiteral("Booked in"), WexaMacTheme::titleFont(20), WexaMacTheme::ivory(), this));
    m_message->setWordWrap(true);
    // The mouse can select the message, so its text can be copied out of the notice.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width and pushes Done to the right edge.
    buttons->addStretch(1);
    m_done->setLabelFont(WexaMacTheme::font(13.5, QFont::DemiBold));
    m_done->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_done->setFixedWidth(140);
    connect(m_done, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_done);
    column->addLayout(buttons);
}

QString BookedNotice::informativeText() const { return m_message->text(); }

void BookedNotice::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
    // Other keys must reach QDialog, which is what closes the notice on Escape.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_done->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BookedNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), sheetFace());
}

} // namespace wexa
