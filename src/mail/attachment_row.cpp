/*
 * Shows one attachment with a folder picker and a button, or a spinner while it is being filed.
 * The row files nothing itself: it emits the chosen folder's id or the attachment's name, and the
 * owner answers by calling present() with the new state. m_folders mirrors the picker's items, so
 * an index in one is valid in the other.
 */
#include "mail/attachment_row.h"

#include "ui/card_look.h"
#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/outside_text.h"
#include "ui/theme_combo_box.h"
#include "ui/theme_icon.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>

namespace wexa {

AttachmentRow::AttachmentRow(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_picker(new ThemeComboBox(this))
    , m_file(new GhostButton(QStringLiteral("File it"), this))
    , m_spinner(new GoldSpinner(13, 2, false, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 11, 11, 11);
    row->setSpacing(10);
    auto* clip = new QLabel(this);
    clip->setPixmap(
        ThemeIcon::pixmap(QStringLiteral("paperclip"), 12, WexaMacTheme::gold(), devicePixelRatioF()));
    row->addWidget(clip);
    auto* title = themeLabel(name, WexaMacTheme::font(12.5), WexaMacTheme::ivory(), this);
    // The name's own width is ignored, so a long one can't force the row wider; it gets the space
    // left over, and the tooltip carries the full name.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    OutsideText::setToolTip(title, name);
    row->addWidget(title, 1);
    row->addSpacing(8);
    row->addWidget(m_spinner);
    m_picker->setFixedWidth(150);
    m_picker->setFocusPolicy(Qt::TabFocus);
    m_picker->setAccessibleName(QStringLiteral("Folder for %1").arg(name));
    row->addWidget(m_picker);
    m_file->setFocusPolicy(Qt::TabFocus);
    m_file->setAccessibleName(QStringLiteral("File %1").arg(name));
    row->addWidget(m_file);
    // activated comes from the user's choice and not from setCurrentIndex(), so present() doesn't
    // echo back as folderChosen.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_folders.size())
            Q_EMIT folderChosen(m_folders.at(index).id);
    });
    connect(m_file, &QAbstractButton::clicked, this, [this] { Q_EMIT fileRequested(m_name); });
    present({}, {}, false);
}

void AttachmentRow::present(const QList<WexaFolder>& folders, const QString& chosen, bool filing)
{
    // The items are rebuilt when the folders differ, not when just the choice or the filing state
    // changes.
    if (folders != m_folders) {
        const QSignalBlocker blocker(m_picker);
        m_folders = folders;
        m_picker->clear();
        for (const WexaFolder& folder : folders)
            m_picker->addItem(folder.name, folder.id);
    }
    // findData() gives -1 for an id that isn't listed, and max() turns that into the first folder.
    // This is display alone: folderChosen isn't emitted for it.
    m_picker->setCurrentIndex(std::max(0, m_picker->findData(chosen)));
    m_spinner->setVisible(filing);
    // With no folders and no filing under way, the picker, the button and the spinner are all
    // hidden, which is how the constructor leaves the row.
    m_picker->setVisible(!filing && !folders.isEmpty());
    m_file->setVisible(!filing && !folders.isEmpty());
}

void AttachmentRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), CardLook::card(9));
}

} // namespace wexa
