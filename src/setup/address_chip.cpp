/*
 * Shows an address beside a button that copies it, and makes sure a copy taken from the shortened
 * label also yields the full address. The button writes the clipboard directly; a copy from the
 * label is noticed through the clipboard's change signal and then replaced.
 */
#include "setup/address_chip.h"

#include "core/clock.h"
#include "setup/setup_looks.h"
#include "ui/card_look.h"
#include "ui/elided_label.h"
#include "ui/wexa_mac_theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>

namespace wexa {

AddressChip::AddressChip(const QString& address, Clock& clock, QMargins buttonPadding, QWidget* parent)
    : QWidget(parent)
    , m_address(address)
    , m_clock(clock)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(13, 11, 13, 11);
    row->setSpacing(12);
    m_label = new ElidedLabel(this);
    m_label->setFont(WexaMacTheme::font(14.5, QFont::Medium));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, WexaMacTheme::goldBright());
    m_label->setPalette(palette);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setFullText(address);
    // The label's own width is ignored, so a long address is shortened to the room left instead of
    // pushing the row wider.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_label, 1);
    m_copy = new CapsuleButton(QStringLiteral("Copy"),
        SetupLooks::goldCapsule(
            WexaMacTheme::font(12, QFont::DemiBold), QColor::fromRgbF(0.09f, 0.075f, 0.04f), buttonPadding),
        this);
    m_copy->setAccessibleName(QStringLiteral("Copy the address"));
    row->addWidget(m_copy);
    connect(m_copy, &QAbstractButton::clicked, this, &AddressChip::copy);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &AddressChip::copiedFromLabel);
}

void AddressChip::copiedFromLabel(QClipboard::Mode mode)
{
    // The label shows the address shortened in the middle: what is selected
    // of it, with the mouse or Ctrl+C or its menu, goes out as the whole
    // address.
    if (!m_label->hasSelectedText() || m_label->text() == m_address)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString copied = clipboard->text(mode);
    // Matching the selection tells the label's copy from one made elsewhere. Writing the clipboard
    // signals another change, and the first comparison ends that second round. The mode is passed
    // on, so a mouse selection and an explicit copy are each corrected in their own place.
    if (copied != m_address && copied == m_label->selectedText())
        clipboard->setText(m_address, mode);
}

void AddressChip::copy()
{
    QGuiApplication::clipboard()->setText(m_address);
    m_copy->setText(QStringLiteral("Copied"));
    // "Copied" is wider than "Copy" and the button's size follows its text, so the layout has to
    // ask for the size again.
    m_copy->updateGeometry();
    const QPointer<AddressChip> self(this);
    m_clock.callAfter(kCopiedTime, this, [self] {
        // The chip may be gone by the time the delay has passed.
        if (!self)
            return;
        self->m_copy->setText(QStringLiteral("Copy"));
        self->m_copy->updateGeometry();
    });
}

void AddressChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), CardLook::goldTinted(11));
}

} // namespace wexa
