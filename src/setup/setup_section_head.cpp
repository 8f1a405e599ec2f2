/*
 * Lays out a card's title and note beside one button and runs the given function on a click. The
 * head knows nothing of what that function does, and callers reach the button through action().
 */
#include "setup/setup_section_head.h"

#include "setup/setup_looks.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

SetupSectionHead::SetupSectionHead(const QString& title, const QString& note, const QString& action,
    std::function<void()> perform, QWidget* parent)
    : QWidget(parent)
    , m_action(new CapsuleButton(action, SetupLooks::headAction(), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    // Both texts wrap, so that the head fits the narrowest settings page beside its action.
    QLabel* titleLabel
        = themeLabel(title, WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::ivory(), this);
    titleLabel->setWordWrap(true);
    words->addWidget(titleLabel);
    QLabel* noteLabel = themeLabel(note, WexaMacTheme::font(12), WexaMacTheme::secondary(), this);
    noteLabel->setWordWrap(true);
    words->addWidget(noteLabel);
    // The stretch gives the texts the width the button leaves over, and they wrap within it.
    row->addLayout(words, 1);
    // Held at the top, the button stays level with the title when the note runs to several lines.
    row->addWidget(m_action, 0, Qt::AlignTop);
    m_action->setAccessibleName(action);
    connect(m_action, &QAbstractButton::clicked, this, [perform = std::move(perform)] { perform(); });
}

} // namespace wexa
