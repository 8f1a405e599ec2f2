/*
 * Shows whether Wexa may look at the screen, as one text over two rows of which at most one is
 * visible: the allowed mark, or the button that asks. All of it is decided in refresh, which reads
 * ScreenPermission again on each call. The constructor, showing the section, a click on the
 * button, and changes of the permission or the hotkey route all lead there.
 */
#include "setup/screen_access_section.h"

#include "platform/hotkey_route.h"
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

// m_without and m_with are parents of members set up after them, so they must stay declared before
// those in the class.
ScreenAccessSection::ScreenAccessSection(QWidget* parent)
    : QWidget(parent)
    , m_text(themeLabel(QString(), WexaMacTheme::font(13), WexaMacTheme::ivory(), this))
    , m_without(new QWidget(this))
    , m_with(new QWidget(this))
    , m_note(themeLabel(QString(), WexaMacTheme::font(11), WexaMacTheme::secondary(), m_without))
    , m_withNote(themeLabel(QString(), WexaMacTheme::font(11), WexaMacTheme::secondary(), m_with))
    , m_give(new GhostButton(QStringLiteral("Give Wexa screen access"), m_without))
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
    m_note->setWordWrap(true);
    without->addWidget(m_note, 1);

    auto* with = new QHBoxLayout(m_with);
    with->setContentsMargins(0, 0, 0, 0);
    with->setSpacing(10);
    with->addWidget(setupIconLabel(QStringLiteral("checkmark-circle-fill"), QStringLiteral("Allowed"),
        WexaMacTheme::font(12, QFont::Medium), WexaMacTheme::good(), m_with));
    // No desktop here has a page that changes the answer: no button to one.
    m_withNote->setWordWrap(true);
    with->addWidget(m_withNote, 1);

    column->addWidget(m_without);
    column->addWidget(m_with);

    // Makes the request and opens the settings, then refreshes at once in case the state has
    // already changed. An answer that comes later arrives through the changed signal below.
    connect(m_give, &GhostButton::clicked, this, [this] {
        ScreenPermission::instance().request();
        ScreenContext::openSettings();
        refresh();
    });
    connect(
        &ScreenPermission::events(), &ScreenPermissionEvents::changed, this, &ScreenAccessSection::refresh);
    // The hotkey is named in the allowed and ask texts, so a new route needs them written again.
    connect(&HotkeyRoute::instance(), &HotkeyRoute::changed, this, &ScreenAccessSection::refresh);
    refresh();
}

// The stored text names the preferred key, and each mention is replaced by the phrase for the
// current route. The replacement works on a copy, because replace changes the string it is called
// on.
QString ScreenAccessSection::allowedText()
{
    return QString(kAllowedText).replace(HotkeyRoute::preferredKey(), HotkeyRoute::instance().inSentence());
}

QString ScreenAccessSection::askText()
{
    return QString(kAskText).replace(HotkeyRoute::preferredKey(), HotkeyRoute::instance().inSentence());
}

void ScreenAccessSection::showEvent(QShowEvent* event)
{
    // Looks for the portal before refreshing, so that the route read there takes account of what
    // was found.
    ScreenPermission::instance().lookForPortal();
    refresh();
    QWidget::showEvent(event);
}

// Asks for the row's own hidden flag and not isVisible, which would be false whenever the section
// or its window is not on screen.
bool ScreenAccessSection::showsAllowed() const { return !m_with->isHidden(); }

void ScreenAccessSection::refresh()
{
    const ScreenPermission& permission = ScreenPermission::instance();
    const ScreenPermission::Route route = permission.route();
    const bool granted = permission.preflight();
    // A capture that brought no picture was no look at the screen, whatever
    // the desktop allowed.
    const QString unseen = permission.unseen();
    // Without a portal there is nothing to allow or ask for, so both rows go and only the text
    // remains. It returns here so the rules below cannot show a row again.
    if (route == ScreenPermission::Route::NoPortal) {
        m_text->setText(unseen.isEmpty() ? kNoPortalText : kNoPictureText);
        m_with->setVisible(false);
        m_without->setVisible(false);
        return;
    }
    // Through the portal the answer is known once the desktop gave one;
    // until then the button asks the desktop now.
    const bool allowed = granted && permission.answered() && unseen.isEmpty();
    // The order matters: an unseen picture outweighs any permission, then comes a portal that has
    // not answered yet, and only then is the text chosen by allowed.
    if (!unseen.isEmpty())
        m_text->setText(kUnseenText);
    else if (route == ScreenPermission::Route::Portal && !permission.answered())
        m_text->setText(kPortalText);
    else
        m_text->setText(allowed ? allowedText() : askText());
    // For example, an unseen picture on the route without a portal makes allowed false and fails
    // both parts of the next test, so neither row shows. On the portal route the same picture
    // leaves the button, so the user can ask again.
    m_with->setVisible(allowed);
    // A blank picture read without a portal leaves nothing to ask for.
    m_without->setVisible(!allowed && (route == ScreenPermission::Route::Portal || unseen.isEmpty()));
    if (route == ScreenPermission::Route::Portal) {
        m_withNote->setText(
            QStringLiteral("Your desktop's screenshot portal allowed it, and the desktop keeps that "
                           "answer."));
        // The desktop's own refusal is preferred to the unseen reason; with neither, the note
        // explains what a click does.
        const QString refusal = permission.refusal().isEmpty() ? unseen : permission.refusal();
        m_note->setText(refusal.isEmpty()
                ? QStringLiteral("Your desktop asks for this itself \u2014 Wexa asks it "
                                 "now when you click.")
                : refusal);
    } else {
        // Both notes are set whichever row is visible, so neither keeps words from an earlier
        // route.
        m_withNote->setText(QStringLiteral(
            "On X11 nothing needs allowing: Wexa reads the screen itself, only when you ask."));
        m_note->setText(
            QStringLiteral("Your desktop asks for this itself \u2014 it can only be turned on in Settings."));
    }
}

} // namespace wexa
