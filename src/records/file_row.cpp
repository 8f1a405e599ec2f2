/*
 * Builds a clickable card for one filed document from a copy of its record. The constructor asks
 * FilingRules for the icon, tag and subtitle and lays them out in m_content, while the card behind
 * is painted by paintEvent. After that only hover and focus change its look: whether it is opening
 * is fixed at construction, so a change of that takes a new row.
 */
#include "records/file_row.h"
#include "ui/theme_label.h"

#include "records/filing_rules.h"
#include "records/tag.h"
#include "ui/card_look.h"
#include "ui/gold_spinner.h"
#include "ui/outside_text.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wexa {

FileRow::FileRow(const WexaFiledFile& file, bool opening, QWidget* parent)
    : HoverButton(std::chrono::milliseconds(120), parent)
    , m_file(file)
    , m_icon(FilingRules::icon(file))
{
    // paintEvent does not draw this text, as a label shows the name; it remains the button's name
    // for assistive tools.
    setText(OutsideText::forButton(file.name));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    // Lets hover and clicks pass through the labels to the button itself.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(m_content);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    auto* icon = new QLabel(m_content);
    icon->setFixedWidth(18);
    icon->setPixmap(ThemeIcon::pixmap(m_icon, 14, WexaMacTheme::gold(), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    auto* name
        = themeLabel(file.name, WexaMacTheme::font(13, QFont::Medium), WexaMacTheme::ivory(), m_content);
    nameRow->addWidget(name);
    if (const auto tag = FilingRules::versionTag(file)) {
        m_tag = new Tag(tag->text, tag->muted, m_content);
        nameRow->addWidget(m_tag);
    }
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    if (const auto subtitle = FilingRules::subtitle(file)) {
        m_subtitle = themeLabel(*subtitle, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), m_content);
        m_subtitle->setWordWrap(true);
        // Room for two wrapped lines and 2 pixels more: a line spacing of 14 gives 30.
        m_subtitle->setMaximumHeight(2 * QFontMetrics(m_subtitle->font()).lineSpacing() + 2);
        column->addWidget(m_subtitle);
        setAccessibleDescription(*subtitle);
    }
    row->addLayout(column, 1);

    if (opening) {
        m_spinner = new GoldSpinner(14, 2, false, m_content);
        row->addWidget(m_spinner, 0, Qt::AlignTop);
    } else {
        m_download = new QLabel(m_content);
        row->addWidget(m_download, 0, Qt::AlignTop);
        // Sets the first picture; without this call the label would stay blank until the pointer
        // came over it.
        hoverChanged();
    }
    if (file.archived.value_or(false)) {
        // The effect sits on the content alone, so the card's background and border keep full
        // strength.
        auto* dim = new QGraphicsOpacityEffect(m_content);
        dim->setOpacity(0.55);
        m_content->setGraphicsEffect(dim);
    }
}

QString FileRow::subtitleText() const { return m_subtitle ? m_subtitle->text() : QString(); }

qreal FileRow::contentOpacity() const
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_content->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void FileRow::hoverChanged()
{
    // An opening row has a spinner and no download label.
    if (!m_download)
        return;
    QColor rest = WexaMacTheme::secondary();
    // Scales the colour's own alpha instead of replacing it, so an already translucent colour gets
    // fainter still.
    rest.setAlphaF(rest.alphaF() * 0.7);
    m_download->setPixmap(ThemeIcon::pixmap(QStringLiteral("arrow-down-circle"), 13,
        isHovering() ? WexaMacTheme::goldBright() : rest, devicePixelRatioF()));
}

void FileRow::paintEvent(QPaintEvent*)
{
    // Keyboard focus looks like a finished hover, with no fade.
    const qreal t = hasFocus() ? 1.0 : hoverProgress();
    QPainter painter(this);
    paintCard(painter, rect(),
        { 10, WexaMacTheme::mix(WexaMacTheme::card(), QColor(255, 255, 255, qRound(0.05 * 255)), t),
            WexaMacTheme::mix(WexaMacTheme::border(), WexaMacTheme::goldBorder(), t) });
}

} // namespace wexa
