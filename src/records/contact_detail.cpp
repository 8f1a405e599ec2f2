/*
 * Builds the page for one contact, entirely in the constructor: header, tags, e-mail rows, detail
 * fields, note and folder link, top to bottom. A part without content is left out along with its
 * heading. section() wraps the titled parts and records their titles, which the accessors at the
 * end report together with the title and type line as shown. Clicks go out to the opener and the
 * bindings, both held by reference, so they must outlive the page's use of them.
 */
#include "records/contact_detail.h"
#include "ui/theme_label.h"

#include "platform/url_opener.h"
#include "records/action_row.h"
#include "records/contact_rules.h"
#include "records/field_row.h"
#include "records/initials.h"
#include "ui/main_window_bindings.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wexa {

namespace {

// One tag: gold text on a faint gold capsule.
class TagCapsule : public QLabel {
public:
    TagCapsule(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        // Shows a tag that contains markup literally instead of rendering it.
        setTextFormat(Qt::PlainText);
        setFont(WexaMacTheme::font(10.5, QFont::Medium));
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, WexaMacTheme::gold());
        palette.setColor(QPalette::Text, WexaMacTheme::gold());
        setPalette(palette);
        // The margins count in the label's size hint, so the capsule is larger than its text and
        // the round ends stay clear of it.
        setContentsMargins(8, 3, 8, 3);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = WexaMacTheme::gold();
        fill.setAlphaF(0.12);
        QPainterPath capsule;
        // A radius of half the height makes the ends half circles: a 20 pixel high tag gets radius
        // 10.
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, fill);
        // QLabel opens its own painter on this widget, and only one may be active at a time. The
        // fill comes first so that the text lies on top.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

ContactDetail::ContactDetail(const WexaContact& person, const std::optional<ContactType>& type,
    MainWindowBindings& bindings, UrlOpener& opener, QWidget* parent)
    : ScrollPage(parent)
    , m_person(person)
{
    auto* outer = new QWidget(this);
    auto* outerLayout = new QHBoxLayout(outer);
    // The page's bottom margin, which the dock's room counts.
    outerLayout->setContentsMargins(0, 0, 0, 24);
    m_column = new QWidget(outer);
    // On a wider page the column stops at 620 and the stretch after it takes the rest, which keeps
    // the column at the leading edge.
    m_column->setMaximumWidth(620);
    outerLayout->addWidget(m_column, 1);
    outerLayout->addStretch(0);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(20);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new Initials(person.name, 1.5, m_column));
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    // m_title holds the placeholder too, so title() reports what the header shows, while Initials
    // gets the name as it is.
    m_title = person.name.isEmpty() ? QStringLiteral("(no name)") : person.name;
    names->addWidget(themeLabel(m_title, WexaMacTheme::titleFont(21), WexaMacTheme::ivory(), m_column));
    // Without a type there is no second line and typeLine() stays empty.
    if (type) {
        m_typeLine = type->name;
        names->addWidget(
            themeLabel(type->name, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), m_column));
    }
    header->addLayout(names);
    header->addStretch(1);
    column->addLayout(header);

    if (!person.tags.isEmpty()) {
        auto* tags = new QWidget(m_column);
        auto* row = new QHBoxLayout(tags);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        for (const QString& tag : person.tags)
            row->addWidget(new TagCapsule(tag, tags));
        // Takes the spare width, so the capsules keep their own size at the left.
        row->addStretch(1);
        tags->setObjectName(QStringLiteral("tags"));
        column->addWidget(tags);
    }

    if (!person.emails.isEmpty()) {
        auto* rows = new QWidget(m_column);
        auto* list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(4);
        for (const QString& address : person.emails) {
            auto* row = new ActionRow(QStringLiteral("envelope"), address, rows);
            // The address is copied because the click comes long after the loop. An address that
            // yields no link makes the click do nothing; for the others the row is passed along so
            // that a note about a failed opening appears there.
            connect(row, &QAbstractButton::clicked, this, [&opener, address, row] {
                if (const std::optional<QUrl> link = ContactRules::mailLink(address))
                    opener.openAt(*link, row);
            });
            list->addWidget(row);
            m_emails.append(row);
        }
        column->addWidget(section(QStringLiteral("Email"), rows));
    }

    // The rules choose which fields appear for this contact and type; the section is dropped when
    // they choose none.
    const QList<ContactField> fields = ContactRules::detailFields(person, type);
    if (!fields.isEmpty()) {
        auto* rows = new QWidget(m_column);
        auto* list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        for (const ContactField& field : fields) {
            // A field that does not say whether it is sensitive is treated as not sensitive.
            auto* row = new FieldRow(
                field.label, person.values.value(field.key), field.sensitive.value_or(false), rows);
            list->addWidget(row);
            m_fields.append(row);
        }
        column->addWidget(section(QStringLiteral("Details"), rows));
    }

    // The note may be absent or present but empty; both leave out the section.
    if (person.note && !person.note->isEmpty()) {
        auto* note = themeLabel(*person.note, WexaMacTheme::font(12.5), WexaMacTheme::ivory(), m_column);
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(section(QStringLiteral("Note"), note));
    }

    if (person.folderId && !person.folderId->isEmpty()) {
        m_folder = new ActionRow(QStringLiteral("folder"), QStringLiteral("Open their folder"), m_column);
        // With bindings as the context object, Qt drops the connection when either the row or
        // bindings is destroyed. The click opens the filing surface as a whole; the folder's id is
        // not passed on.
        connect(
            m_folder, &QAbstractButton::clicked, &bindings, [&bindings] { bindings.goTo(Surface::filing); });
        column->addSpacing(4);
        column->addWidget(m_folder);
    }
    // Takes the spare height, so a short contact stays at the top.
    column->addStretch(1);
    setPage(outer);
}

// Needs m_column, the parent of the new box. Titles are recorded in call order, so the calls must
// follow the order on the page for sectionTitles() to match it.
QWidget* ContactDetail::section(const QString& title, QWidget* content)
{
    m_sections.append(title);
    auto* box = new QWidget(m_column);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    QFont font = WexaMacTheme::font(10.5, QFont::DemiBold);
    // Only the drawing is in capitals; the label and m_sections keep the title as written.
    font.setCapitalization(QFont::AllUppercase);
    layout->addWidget(themeLabel(title, font, WexaMacTheme::secondary(), box));
    // Moves the content from the column to the box, which from then on owns it along with its
    // heading.
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

QString ContactDetail::title() const { return m_title; }

QString ContactDetail::typeLine() const { return m_typeLine; }

QStringList ContactDetail::tags() const { return m_person.tags; }

QStringList ContactDetail::sectionTitles() const { return m_sections; }

} // namespace wexa
