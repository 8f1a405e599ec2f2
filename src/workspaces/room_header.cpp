/*
 * Builds a fixed-height row whose controls turn clicks into signals, and keeps just enough state
 * to display itself: the title, whether it is being renamed, and the chosen focus. The title has
 * two stacked pages, a button and a line edit; startRenaming() switches to the edit, and Return
 * runs finishRenaming(), which switches back and emits the new title. The setters bring the
 * owner's state in without emitting signals, so an owner can answer a signal by calling a setter
 * and not start a loop.
 */
#include "workspaces/room_header.h"

#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/outside_text.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"
#include "workspaces/glyph_look.h"
#include "workspaces/title_button.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedLayout>

namespace wexa {

RoomHeader::RoomHeader(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(10);

    IconButton::Look back = glyphLook({ 0, 26 }, 11);
    back.showText = true;
    m_back = new IconButton(QStringLiteral("room-chevron-left"), QStringLiteral("Workspaces"), back, this);
    m_back->setToolTip(QStringLiteral("Back to the workspaces"));
    connect(m_back, &QAbstractButton::clicked, this, &RoomHeader::backRequested);
    row->addWidget(m_back);

    QColor dot = WexaMacTheme::secondary();
    dot.setAlphaF(dot.alphaF() * 0.5f);
    row->addWidget(themeLabel(QStringLiteral("·"), WexaMacTheme::font(13), dot, this));

    auto* titleBox = new QWidget(this);
    m_titlePages = new QStackedLayout(titleBox);
    m_titleButton = new TitleButton(titleBox);
    m_titleButton->setAccessibleName(QStringLiteral("Workspace title"));
    m_titleButton->setToolTip(QStringLiteral("Rename"));
    m_titleField = new QLineEdit(titleBox);
    m_titleField->setObjectName(QStringLiteral("roomTitleField"));
    m_titleField->setPlaceholderText(QStringLiteral("Title"));
    m_titleField->setAccessibleName(QStringLiteral("Workspace title"));
    m_titleField->setFont(WexaMacTheme::titleFont(17));
    m_titleField->setFrame(false);
    m_titleField->setStyleSheet(
        QStringLiteral("QLineEdit#roomTitleField { color: %1; background: transparent; }")
            .arg(WexaMacTheme::ivory().name()));
    // A stacked layout shows the first page added, so the row starts with the button and not the
    // field.
    m_titlePages->addWidget(m_titleButton);
    m_titlePages->addWidget(m_titleField);
    titleBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titleBox->setMinimumWidth(120);
    // The one item with a stretch factor: it takes the spare width and so pushes the picker and
    // the actions to the trailing edge.
    row->addWidget(titleBox, 1);
    connect(m_titleButton, &QAbstractButton::clicked, this, &RoomHeader::startRenaming);
    connect(m_titleField, &QLineEdit::returnPressed, this, &RoomHeader::finishRenaming);
    // Keeps title() in step with each keystroke before Return is pressed. textEdited fires for the
    // user's edits alone, so the setText() calls below do not come back through here.
    connect(m_titleField, &QLineEdit::textEdited, this, [this](const QString& text) { m_title = text; });

    IconButton::Look segment = glyphLook({ 46, 26 }, 14);
    segment.fill = QColor::fromRgbF(1, 1, 1, 0.04f);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    auto* picker = new QHBoxLayout;
    picker->setSpacing(1);
    // The order must match the values of RoomFocus, because focusButton() uses the enum value as
    // an index into m_focusButtons: none is 0, chat 1, document 2.
    const QList<std::tuple<QString, QString, RoomFocus>> segments {
        { QStringLiteral("split-columns"), QStringLiteral("Conversation and document"), RoomFocus::none },
        { QStringLiteral("bubble-left"), QStringLiteral("Conversation only"), RoomFocus::chat },
        { QStringLiteral("doc-text"), QStringLiteral("Document only"), RoomFocus::document },
    };
    for (const auto& [icon, name, focus] : segments) {
        auto* button = new IconButton(icon, name, segment, this);
        button->setCheckable(true);
        button->setChecked(focus == m_focus);
        group->addButton(button);
        picker->addWidget(button);
        m_focusButtons.append(button);
        // A plain copy for the lambda: a structured binding cannot be captured before C++20.
        const RoomFocus chosen = focus;
        // Connected to clicked and not toggled, so setFocusMode() can check a button without
        // emitting focusChosen. A click on the segment already chosen emits it again.
        connect(button, &QAbstractButton::clicked, this, [this, chosen] {
            m_focus = chosen;
            Q_EMIT focusChosen(chosen);
        });
    }
    row->addLayout(picker);

    m_present = new GhostButton(QStringLiteral("Present"), this);
    connect(m_present, &QAbstractButton::clicked, this, &RoomHeader::presentRequested);
    row->addWidget(m_present);

    const IconButton::Look chevron = glyphLook({ 30, 26 }, 11);
    m_menuButton
        = new IconButton(QStringLiteral("chevron-down"), QStringLiteral("Document actions"), chevron, this);
    m_menu = new QMenu(this);
    m_edit = m_menu->addAction(QStringLiteral("Edit"), this, &RoomHeader::editRequested);
    m_copy = m_menu->addAction(QStringLiteral("Copy"), this, &RoomHeader::copyRequested);
    m_pdf = m_menu->addAction(QStringLiteral("Download PDF"), this, &RoomHeader::webPageRequested);
    m_menu->addSeparator();
    // Emits the same signal as Download PDF, so one slot serves both entries.
    m_cabinet = m_menu->addAction(QStringLiteral("Save to Cabinet"), this, &RoomHeader::webPageRequested);
    // Opens the menu with its top left corner at the button's bottom left. popup() returns at once
    // and does not wait for a choice.
    connect(m_menuButton, &QAbstractButton::clicked, this,
        [this] { m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
    row->addWidget(m_menuButton);

    m_done = new Door(Door::Look::Gold, QStringLiteral("Done"), this);
    m_done->setLabelFont(WexaMacTheme::font(12.5, QFont::DemiBold));
    m_done->setFixedSize(84, 30);
    m_done->setAccessibleName(QStringLiteral("Done"));
    // Hidden explicitly, so that showing the header does not show it too; setEditing(true) brings
    // it up.
    m_done->hide();
    connect(m_done, &QAbstractButton::clicked, this, &RoomHeader::doneRequested);
    row->addWidget(m_done);
}

// Updates the stored title and the button at any time, but leaves the field alone during renaming
// so that a title arriving from outside does not wipe out what the user is typing. On Return the
// field's text wins over that title.
void RoomHeader::setTitle(const QString& title)
{
    m_title = title;
    m_titleButton->setText(OutsideText::forButton(title));
    m_titleButton->updateGeometry();
    if (!m_renaming)
        m_titleField->setText(title);
}

// Starts from m_title, which already holds any typed text, so a second call during renaming does
// not bring back the older title. The field has to be the current page before it is given the
// focus, as a hidden widget cannot hold it. Selecting everything lets the first key replace the
// title.
void RoomHeader::startRenaming()
{
    m_renaming = true;
    m_titleField->setText(m_title);
    m_titlePages->setCurrentWidget(m_titleField);
    m_titleField->setFocus(Qt::OtherFocusReason);
    m_titleField->selectAll();
}

// Emits last, once the flag, the title and the page are settled: a slot that calls setTitle() then
// updates the field as well. The signal goes out even if the text is empty or unchanged.
void RoomHeader::finishRenaming()
{
    m_renaming = false;
    m_title = m_titleField->text();
    m_titleButton->setText(OutsideText::forButton(m_title));
    m_titlePages->setCurrentWidget(m_titleButton);
    Q_EMIT renamed(m_title);
}

// An index outside the list gives a null pointer, which setFocusMode() checks for.
IconButton* RoomHeader::focusButton(RoomFocus focus) const { return m_focusButtons.value(int(focus)); }

// The exclusive group unchecks the previous segment by itself.
void RoomHeader::setFocusMode(RoomFocus focus)
{
    m_focus = focus;
    if (IconButton* button = focusButton(focus))
        button->setChecked(true);
}

// Swaps Done with Present and the menu button, so the two sets are not offered together.
void RoomHeader::setEditing(bool editing)
{
    m_done->setVisible(editing);
    m_present->setVisible(!editing);
    m_menuButton->setVisible(!editing);
}

// Disables the button that opens the menu, not the actions in it; Present stays as it is.
void RoomHeader::setDocumentEmpty(bool empty) { m_menuButton->setEnabled(!empty); }

void RoomHeader::setEditAllowed(bool allowed) { m_edit->setEnabled(allowed); }

} // namespace wexa
