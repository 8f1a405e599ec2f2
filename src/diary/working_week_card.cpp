/*
 * Builds a settings form once, then copies the stored settings into it whenever they change.
 * Controls pass edits to WeekSaves with this card as the asker; a reply put into BookingSettings
 * comes back through its changed signal to refresh(), which updates the controls and fits the
 * number of day rows. The two text fields hold working text of their own, so refresh() fills them
 * under conditions tracked in m_contentShown and the last stored texts, and saveText() decides
 * whether their text needs sending.
 */
#include "diary/working_week_card.h"

#include "diary/booking_settings.h"
#include "diary/diary_faces.h"
#include "diary/settings_menu.h"
#include "diary/time_field.h"
#include "diary/toggle_switch.h"
#include "diary/week_saves.h"
#include "diary/working_week_rules.h"
#include "ui/divider_line.h"
#include "ui/flow_row.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace wexa {

namespace {

const QString kQuiet = QStringLiteral("Wexa never offers a time outside these hours.");

void setColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A label over its control, 5 apart.
QWidget* field(const QString& label, QWidget* control, QWidget* parent, QLabel** labelOut = nullptr)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* text = themeLabel(label, WexaMacTheme::font(11.5), WexaMacTheme::secondary(), box);
    column->addWidget(text);
    // The control arrives with another parent; from here the box owns it, so both go together.
    control->setParent(box);
    column->addWidget(control);
    if (labelOut)
        *labelOut = text;
    return box;
}

QLineEdit* textField(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    edit->setFont(WexaMacTheme::font(13.5));
    edit->setFixedWidth(210);
    // The border colour is written with its alpha (HexArgb); the plain name() form would drop it
    // and draw the border opaque.
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 71); border: 1px solid %1;"
                                       " border-radius: 10px; padding: 8px 11px; color: %2; }")
                            .arg(WexaMacTheme::border().name(QColor::HexArgb), WexaMacTheme::ivory().name()));
    return edit;
}

} // namespace

// The contents sit in m_body rather than in the card itself, so refresh() can hide them all while
// the card stays shown and keeps receiving show events. The final refresh() brings the new
// controls in line with settings that may have been loaded already.
WorkingWeekCard::WorkingWeekCard(BookingSettings& settings, WeekSaves& saves, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_saves(saves)
    , m_body(new QWidget(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(themeLabel(QStringLiteral("Your working week"), WexaMacTheme::titleFont(19),
                          WexaMacTheme::ivory(), m_body),
        0, Qt::AlignBaseline);
    header->addStretch(1);
    m_subtitle = themeLabel(kQuiet, WexaMacTheme::font(12), WexaMacTheme::secondary(), m_body);
    header->addWidget(m_subtitle, 0, Qt::AlignBaseline);
    column->addLayout(header);

    // The eight meeting settings, wrapping when the card is narrow.
    auto* settingsBox = new QWidget(m_body);
    auto* flow = new FlowRow(12, settingsBox);
    m_name = textField(QStringLiteral("Meeting name"), m_body);
    flow->addWidget(field(QStringLiteral("Meeting name"), m_name, settingsBox));
    // A menu added to WorkingWeekRules::menus() gets its control and its saving here, but it also
    // needs a branch in WorkingWeekRules::stored() for refresh() to show its value.
    for (const WorkingWeekRules::Menu& menu : WorkingWeekRules::menus()) {
        auto* control = new SettingsMenu(menu, m_body);
        const QString key = menu.key;
        connect(control, &SettingsMenu::chosen, this,
            [this, key](const QJsonValue& value) { m_saves.saveSetting(key, value, this); });
        flow->addWidget(field(menu.label, control, settingsBox));
        m_menus.append(control);
    }
    m_detail = textField(QStringLiteral("Detail of the place"), m_body);
    flow->addWidget(field(WorkingWeekRules::detailLabel(QString()), m_detail, settingsBox, &m_detailLabel));
    QSizePolicy flowPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    flowPolicy.setHeightForWidth(true);
    settingsBox->setSizePolicy(flowPolicy);
    column->addWidget(settingsBox);
    // QLineEdit has a signal for Return but none for Escape, so Escape is caught in eventFilter().
    for (QLineEdit* edit : { m_name, m_detail })
        edit->installEventFilter(this);
    connect(m_name, &QLineEdit::returnPressed, this, [this] { saveText(m_name); });
    connect(m_detail, &QLineEdit::returnPressed, this, [this] { saveText(m_detail); });

    column->addWidget(dividerLine(m_body));
    m_dayColumn = new QVBoxLayout;
    m_dayColumn->setSpacing(10);
    column->addLayout(m_dayColumn);
    column->addWidget(dividerLine(m_body));

    auto* protectedColumn = new QVBoxLayout;
    m_protected = makeRow(QStringLiteral("Protected time"), protectedColumn);
    // makeRow() writes the weekday wording into this label, which doesn't fit the protected time.
    m_protected.off->setText(QStringLiteral("No protected hours"));
    connect(m_protected.toggle, &ToggleSwitch::flipRequested, this,
        [this](bool on) { m_saves.saveSetting(QStringLiteral("breakOn"), on, this); });
    connect(m_protected.start, &TimeField::committed, this,
        [this](const QString& time) { m_saves.saveSetting(QStringLiteral("breakStart"), time, this); });
    connect(m_protected.end, &TimeField::committed, this,
        [this](const QString& time) { m_saves.saveSetting(QStringLiteral("breakEnd"), time, this); });
    column->addLayout(protectedColumn);

    auto* footnote = themeLabel(QStringLiteral("Nothing is ever offered inside protected time, outside these "
                                               "hours, or on top of something already in your diary."),
        WexaMacTheme::font(12), WexaMacTheme::secondary(), m_body);
    footnote->setWordWrap(true);
    column->addWidget(footnote);

    // WeekSaves is shared, so saves asked for by other objects are passed over here.
    connect(&m_saves, &WeekSaves::saved, this, [this](const QObject* from, bool stored) {
        if (from == this)
            Q_EMIT changed(stored);
    });
    connect(&m_saves, &WeekSaves::savingChanged, this, [this](bool saving) {
        // The queue is empty, so the stored settings are the measure again. After a failed save
        // this lets the same text be sent once more, since it still differs from the stored one.
        if (!saving) {
            m_queuedTitle.reset();
            m_queuedDetail.reset();
        }
        m_subtitle->setText(subtitle());
    });
    connect(&m_settings, &BookingSettings::changed, this, &WorkingWeekCard::refresh);
    refresh();
}

WorkingWeekCard::~WorkingWeekCard() = default;

bool WorkingWeekCard::isSaving() const { return m_saves.isSaving(this); }

QString WorkingWeekCard::subtitle() const { return isSaving() ? QStringLiteral("Saving\u2026") : kQuiet; }

SettingsMenu* WorkingWeekCard::menu(const QString& key) const
{
    for (SettingsMenu* menu : m_menus) {
        if (menu->menu().key == key)
            return menu;
    }
    return nullptr;
}

// Builds one row for a weekday or for the protected time. The parts are children of row.row, so
// deleting that widget removes the whole row. The signals are left to the caller, because the two
// kinds of row save under different keys.
WorkingWeekCard::DayRow WorkingWeekCard::makeRow(const QString& name, QVBoxLayout* into)
{
    DayRow row {};
    row.row = new QWidget(m_body);
    auto* layout = new QHBoxLayout(row.row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    row.toggle = new ToggleSwitch(name, row.row);
    layout->addWidget(row.toggle);
    row.name = themeLabel(name, WexaMacTheme::font(13), WexaMacTheme::ivory(), row.row);
    row.name->setFixedWidth(100);
    layout->addWidget(row.name);
    row.start = new TimeField(name + QStringLiteral(" from"), row.row);
    layout->addWidget(row.start);
    row.to = themeLabel(QStringLiteral("to"), WexaMacTheme::font(12.5), WexaMacTheme::secondary(), row.row);
    layout->addWidget(row.to);
    row.end = new TimeField(name + QStringLiteral(" until"), row.row);
    layout->addWidget(row.end);
    row.off = themeLabel(QStringLiteral("Not working"), WexaMacTheme::font(12.5),
        WexaMacTheme::withAlpha(WexaMacTheme::secondary(), 0.7), row.row);
    layout->addWidget(row.off);
    layout->addStretch(1);
    into->addWidget(row.row);
    // A row can be made while the card is already on screen, and a child created then starts out
    // hidden.
    row.row->show();
    return row;
}

// Adds and removes rows at the end of the list, so the index captured by a row's handlers stays
// its place in m_days. Going from 5 days to 7 makes rows 5 and 6, Friday and Saturday. The place
// is also what saveDay() receives, so it has to agree with the index field that daysBody() looks
// for.
void WorkingWeekCard::fitDayRows(int count)
{
    while (m_days.size() > count)
        delete m_days.takeLast().row;
    while (m_days.size() < count) {
        const int index = int(m_days.size());
        DayRow row = makeRow(WorkingWeekRules::dayName(index), m_dayColumn);
        connect(row.toggle, &ToggleSwitch::flipRequested, this,
            [this, index](bool on) { m_saves.saveDay(index, QStringLiteral("on"), on, this); });
        connect(row.start, &TimeField::committed, this, [this, index](const QString& time) {
            m_saves.saveDay(index, QStringLiteral("start"), time, this);
        });
        connect(row.end, &TimeField::committed, this, [this, index](const QString& time) {
            m_saves.saveDay(index, QStringLiteral("end"), time, this);
        });
        m_days.append(row);
    }
}

// Runs at construction, on each show and on each change of the settings. Menus, switches and times
// take the stored values every time; the text fields are filled with more care, so that unsaved
// typing isn't lost to the reply of another edit.
void WorkingWeekCard::refresh()
{
    const std::optional<BookingConfig>& config = m_settings.value();
    m_body->setVisible(config.has_value());
    m_subtitle->setText(subtitle());
    if (!config) {
        // When settings come back while the card is on screen, the text fields are then filled
        // afresh.
        m_contentShown = false;
        update();
        return;
    }
    // The working copies: filled each time the content comes on screen;
    // afterwards a new stored value fills only an empty copy.
    const bool onScreen = isVisible();
    const auto fill = [](QLineEdit* edit, const QString& text) {
        edit->setText(text);
        edit->setCursorPosition(0); // the start shows, not the end
    };
    // With "Intro" stored and "Intro call" typed but not saved, a reply to a switch lands in the
    // else branch and leaves the typed text alone.
    if (onScreen && !m_contentShown) {
        fill(m_name, config->title);
        fill(m_detail, config->locationDetail);
    } else {
        // The comparison with the last stored title matters when the user has just emptied the
        // field: without it, any refresh would put the old title back during the edit.
        if (config->title != m_storedTitle && m_name->text().isEmpty())
            fill(m_name, config->title);
        if (config->locationDetail != m_storedDetail && m_detail->text().isEmpty())
            fill(m_detail, config->locationDetail);
    }
    // Takes onScreen rather than true: a refresh of a hidden card must leave the flag false, so
    // that the next show fills the fields.
    m_contentShown = onScreen;
    m_storedTitle = config->title;
    m_storedDetail = config->locationDetail;

    for (SettingsMenu* menu : m_menus)
        menu->setStored(WorkingWeekRules::stored(*config, menu->menu().key));
    m_detailLabel->setText(WorkingWeekRules::detailLabel(config->location));

    // setOn() goes through setChecked(), which doesn't call nextCheckState(), so showing a stored
    // state doesn't ask for another save. The times are set even when the row is off and they are
    // hidden, so they are right when it is turned on.
    const auto show = [](DayRow& row, bool on, const QString& start, const QString& end) {
        row.toggle->setOn(on);
        setColor(
            row.name, on ? WexaMacTheme::ivory() : WexaMacTheme::withAlpha(WexaMacTheme::secondary(), 0.55));
        row.start->setStored(start);
        row.end->setStored(end);
        row.start->setVisible(on);
        row.to->setVisible(on);
        row.end->setVisible(on);
        row.off->setVisible(!on);
    };
    // The row count has to match first, because the loop uses one index for both lists.
    fitDayRows(int(config->days.size()));
    for (int i = 0; i < m_days.size(); ++i) {
        const BookingConfig::DayHours& day = config->days[i];
        show(m_days[i], day.on, day.start, day.end);
    }
    show(m_protected, config->breakOn, config->breakStart, config->breakEnd);
    update();
}

// The widget already counts as visible when this event arrives, so refresh() takes its on-screen
// path and fills the text fields.
void WorkingWeekCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

// Typing that was not saved is dropped at the next show, when the fields are filled from the
// settings.
void WorkingWeekCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_contentShown = false;
}

bool WorkingWeekCard::eventFilter(QObject* watched, QEvent* event)
{
    // Escape ends the edit and saves it, as Return does.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (watched == m_name || watched == m_detail) {
            saveText(static_cast<QLineEdit*>(watched));
            // The key is consumed, so Escape doesn't travel on to the field or its parents.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Compares with the last text queued, or with the stored one when none is queued. Say "Intro" is
// stored and "Demo" is on its way: typing "Intro" again differs from "Demo" and is sent, so
// "Intro" wins. Measured against the stored text it would be skipped and "Demo" would stay. A
// second Return on "Demo" sends nothing. An emptied field counts as a change too.
void WorkingWeekCard::saveText(QLineEdit* edit)
{
    const std::optional<BookingConfig>& config = m_settings.value();
    if (!config)
        return;
    const bool name = edit == m_name;
    std::optional<QString>& queued = name ? m_queuedTitle : m_queuedDetail;
    const QString text = edit->text();
    if (text == queued.value_or(name ? config->title : config->locationDetail))
        return; // editing ended without a change
    queued = text;
    m_saves.saveSetting(name ? QStringLiteral("title") : QStringLiteral("locationDetail"), text, this);
}

void WorkingWeekCard::paintEvent(QPaintEvent*)
{
    // Without settings not even the card's frame is drawn; refresh() calls update() so that the
    // frame comes and goes with the contents.
    if (!m_settings.value())
        return;
    QPainter painter(this);
    paintCard(painter, rect(), panelFace());
}

} // namespace wexa
