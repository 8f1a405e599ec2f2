#include "setup/screen_access_section.h"

#include "platform/screen_context.h"
#include "platform/screen_permission.h"
#include "setup/setup_icon_label.h"
#include "ui/ghost_button.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

ScreenAccessSection::ScreenAccessSection(QWidget* parent)
    : QWidget(parent)
    , m_text(themeLabel(QString(), WexaMacTheme::font(13), WexaMacTheme::ivory(), this))
    , m_without(new QWidget(this))
    , m_with(new QWidget(this))
    , m_give(new GhostButton(QStringLiteral("Give Wexa screen access"), m_without))
    , m_change(new GhostButton(QStringLiteral("Change in Settings"), m_with))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(setupIconLabel(QStringLiteral("eye"), QStringLiteral("Looking at your screen"),
        WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::goldBright(), this));
    m_text->setWordWrap(true);
    column->addWidget(m_text);

    auto* without = new QHBoxLayout(m_without);
    without->setContentsMargins(0, 0, 0, 0);
    without->setSpacing(10);
    m_give->setAccessibleName(m_give->text());
    without->addWidget(m_give);
    QLabel* note = themeLabel(
        QStringLiteral("Your desktop asks for this itself \u2014 it can only be turned on in Settings."),
        WexaMacTheme::font(11), WexaMacTheme::secondary(), m_without);
    note->setWordWrap(true);
    without->addWidget(note, 1);

    auto* with = new QHBoxLayout(m_with);
    with->setContentsMargins(0, 0, 0, 0);
    with->setSpacing(10);
    with->addWidget(setupIconLabel(QStringLiteral("checkmark-circle-fill"), QStringLiteral("Allowed"),
        WexaMacTheme::font(12, QFont::Medium), WexaMacTheme::good(), m_with));
    m_change->setAccessibleName(m_change->text());
    with->addWidget(m_change);
    with->addStretch();

    column->addWidget(m_without);
    column->addWidget(m_with);

    connect(m_give, &GhostButton::clicked, this, [this] {
        ScreenPermission::instance().request();
        ScreenContext::openSettings();
        refresh();
    });
    connect(m_change, &GhostButton::clicked, this, [] { ScreenContext::openSettings(); });
    refresh();
}

bool ScreenAccessSection::showsAllowed() const { return !m_with->isHidden(); }

void ScreenAccessSection::refresh()
{
    const bool granted = ScreenPermission::instance().preflight();
    m_text->setText(granted ? kAllowedText : kAskText);
    m_with->setVisible(granted);
    m_without->setVisible(!granted);
}

} // namespace wexa
