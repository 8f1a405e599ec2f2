/*
 * Shows a centred welcome with one button, whose click stores the onboarded flag and then hands
 * control to the caller's callback.
 */
#include "setup/onboarding_placeholder.h"

#include "ui/wexa_mac_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace wexa {

OnboardingPlaceholder::OnboardingPlaceholder(std::function<void()> done, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 48, 48, 48);
    // This stretch and the one at the end share the spare height, which keeps the title and button
    // in the middle.
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral("Welcome to Wexa"), this);
    title->setFont(WexaMacTheme::titleFont(34));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(WexaMacTheme::ivory().name()));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* next = new QPushButton(QStringLiteral("Continue"), this);
    next->setCursor(Qt::PointingHandCursor);
    next->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px; "
                       "padding: 8px 22px; font-weight: 600; }")
            .arg(WexaMacTheme::obsidian().name(), WexaMacTheme::gold().name()));
    layout->addSpacing(18);
    layout->addWidget(next, 0, Qt::AlignHCenter);
    layout->addStretch();
    // The key is the same text as Onboarding::kOnboardedKey, so finishing either widget counts as
    // the same flag; change them together. The callback is run without a test for empty, so the
    // caller must pass a real one.
    connect(next, &QPushButton::clicked, this, [done = std::move(done)] {
        QSettings().setValue(QStringLiteral("wexa.onboarded"), true);
        done();
    });
}

} // namespace wexa
