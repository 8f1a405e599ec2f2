/*
 * Builds the form that books one slot and sends it. The constructor lays out the fields; edits to
 * the name or email, and each stage of a booking, go through render(), which derives the state of
 * Confirm, its spinner and the problem line from the fields, m_busy and m_problem. Confirm starts
 * the coroutine book(), which copies the fields, sends them, and reports with done() or a problem
 * text, then with finished(). An owner that wants the outcome keeps the sheet alive until
 * finished(), even after hiding it.
 */
#include "diary/booking_sheet.h"

#include "client/booking_client.h"
#include "core/left_to_finish.h"
#include "diary/booking_rules.h"
#include "diary/diary_faces.h"
#include "ui/door.h"
#include "ui/gold_link.h"
#include "ui/gold_spinner.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace wexa {

namespace {

constexpr int kWidth = 460;

// Each arg() call fills the lowest placeholders still left, so the order of the calls matters:
// type and border colour first, then padY, padX and the text colour. With 8 and 10 the rule reads
// "padding: 8px 10px". The border is written as HexArgb to keep its alpha, which a plain name()
// drops.
QString boxStyle(const char* type, int padY, int padX)
{
    return QStringLiteral("%1 { background: rgba(0, 0, 0, 71); border: 1px solid %2; border-radius: 10px;"
                          " padding: %3px %4px; color: %5; }")
        .arg(QLatin1String(type), WexaMacTheme::border().name(QColor::HexArgb))
        .arg(padY)
        .arg(padX)
        .arg(WexaMacTheme::ivory().name());
}

// A label over a single-line field, 5 apart.
QLineEdit* addField(const QString& label, QHBoxLayout* row, QWidget* parent)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    column->addWidget(themeLabel(label, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), parent));
    auto* field = new QLineEdit(parent);
    // The label is a separate widget with no tie to the field, so the field carries the same text
    // for screen readers.
    field->setAccessibleName(label);
    field->setFont(WexaMacTheme::font(13.5));
    field->setStyleSheet(boxStyle("QLineEdit", 8, 10));
    column->addWidget(field);
    // Equal stretch splits a row evenly between its two fields: 460 less margins of 22 on both
    // sides and the gap of 10 leaves 406, so 203 each.
    row->addLayout(column, 1);
    return field;
}

} // namespace

BookingSheet::BookingSheet(
    Session& session, const BookingSlot& slot, const QString& dayLabel, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_slot(slot)
    , m_dayLabel(dayLabel)
{
    setWindowTitle(QStringLiteral("Book a meeting"));
    setFixedWidth(kWidth);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WexaMacTheme::obsidian());
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);

    auto* header = new QVBoxLayout;
    header->setSpacing(5);
    header->addWidget(themeLabel(title(), WexaMacTheme::titleFont(20), WexaMacTheme::ivory(), this));
    auto* line
        = themeLabel(QStringLiteral("This books on your real diary and emails a confirmation, exactly as it "
                                    "would for a client."),
            WexaMacTheme::font(12.5), WexaMacTheme::secondary(), this);
    line->setWordWrap(true);
    header->addWidget(line);
    column->addLayout(header);

    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    m_name = addField(QStringLiteral("Name"), first, this);
    m_email = addField(QStringLiteral("Email"), first, this);
    column->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    m_company = addField(QStringLiteral("Company"), second, this);
    m_phone = addField(QStringLiteral("Phone"), second, this);
    column->addLayout(second);

    auto* notes = new QVBoxLayout;
    notes->setSpacing(5);
    const QString notesLabel = QStringLiteral("What would you like to cover?");
    notes->addWidget(themeLabel(notesLabel, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), this));
    m_notes = new QPlainTextEdit(this);
    m_notes->setAccessibleName(notesLabel);
    m_notes->setFont(WexaMacTheme::font(13));
    // Without this, Tab would type a tab character into the notes instead of moving on to the
    // buttons.
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(74);
    m_notes->setStyleSheet(boxStyle("QPlainTextEdit", 8, 8));
    notes->addWidget(m_notes);
    column->addLayout(notes);

    m_problemLabel = themeLabel(QString(), WexaMacTheme::font(12.5), WexaMacTheme::bad(), this);
    m_problemLabel->setWordWrap(true);
    column->addWidget(m_problemLabel);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_cancel = new GoldLink(QStringLiteral("Cancel"), this);
    m_cancel->setFont(WexaMacTheme::font(13));
    connect(m_cancel, &QAbstractButton::clicked, this, &BookingSheet::cancelled);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    m_confirm = new Door(Door::Look::Gold, QStringLiteral("Confirm"), this);
    m_confirm->setLabelFont(WexaMacTheme::font(13.5, QFont::DemiBold));
    m_confirm->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_confirm->setFixedWidth(140);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { m_scope.start(book()); });
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    // Only these two fields decide isReady(), so only their edits need a fresh render().
    for (QLineEdit* field : { m_name, m_email })
        connect(field, &QLineEdit::textChanged, this, &BookingSheet::render);
    render();
}

// m_scope is the last member declared, so it is destroyed first, while the other members that
// book() uses still exist. Keep it last in the class.
BookingSheet::~BookingSheet() = default;

QString BookingSheet::title() const
{
    return QStringLiteral("Book ") + m_dayLabel + QStringLiteral(" at ") + m_slot.label;
}

bool BookingSheet::isReady() const { return BookingRules::ready(m_name->text(), m_email->text()); }

// Does not call QDialog::reject(), which would hide the dialog at once. Escape so takes the same
// path as Cancel, also while a booking is running.
void BookingSheet::reject() { Q_EMIT cancelled(); }

ScopedTask BookingSheet::book()
{
    // Set before render(), which then disables Confirm, so a second click cannot send the same
    // booking twice.
    m_busy = true;
    m_problem.reset();
    render();
    // Taken before the wait, so edits made while the request runs do not change what is sent. The
    // copy lives in the coroutine's frame, which keeps the lambda's reference to it valid across
    // the co_await.
    const BookingRules::BookingRequest request = BookingRules::request(m_slot.startISO, m_name->text(),
        m_email->text(), m_company->text(), m_phone->text(), m_notes->toPlainText());
    const auto made = co_await leftToFinish([&] {
        return BookingClient(m_session).createBooking(
            request.startISO, request.name, request.email, request.company, request.phone, request.notes);
    });
    // There are three outcomes: a booking, a reply without one, which gets the fixed failure text,
    // and an error, which is turned into its own text.
    if (made && made.value()) {
        // Sent while m_busy is still true: an owner that closes the sheet from done() sees it busy
        // and can put off deletion until finished().
        Q_EMIT done(*made.value());
    } else {
        m_problem = made ? BookingRules::kBookingFailed : BookingRules::bookingFailure(made.error());
    }
    m_busy = false;
    render();
    // Comes last because the owner may delete the sheet on it. This signal hides
    // QDialog::finished(int), so &BookingSheet::finished means this one.
    Q_EMIT finished();
}

void BookingSheet::render()
{
    m_confirm->setEnabled(isReady() && !m_busy);
    // The content check keeps a repeated render(), such as one from typing during a booking, from
    // replacing a spinner that is already turning.
    if (m_busy && !m_confirm->content())
        m_confirm->setContent(new GoldSpinner(14, 2, true));
    else if (!m_busy && m_confirm->content())
        m_confirm->setContent(nullptr);
    m_problemLabel->setText(m_problem.value_or(QString()));
    // A hidden label takes no room in the layout, so the form has no gap while there is no
    // problem.
    m_problemLabel->setVisible(m_problem.has_value());
}

void BookingSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), sheetFace());
}

} // namespace wexa
