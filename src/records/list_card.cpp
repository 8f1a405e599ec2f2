/*
 * Builds a list's card around a model of items that it reads but doesn't own. Inserted and removed
 * rows reach the lazy grid first and then itemsChanged, which updates the count and switches
 * between the grid and the empty label. Ticks, drops and Return in the fields leave as signals, so
 * the card shows a change only once its owner has altered the model or called a setter. The header
 * and the item rows are separate drop targets, one for lists and one for items.
 */
#include "records/list_card.h"
#include "ui/theme_label.h"

#include "records/drag_text.h"
#include "records/item_row.h"
#include "records/list_rules.h"
#include "ui/card_look.h"
#include "ui/lazy_card_grid.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace wexa {

namespace {

// The header: the handle by which the card is dragged onto another card's
// header, and the place where another card is dropped.
class CardHeader : public QWidget {
public:
    // Keeps a pointer to the card for its list's id and name and to send the card's moveList
    // signal; being the card's child, it doesn't outlive it.
    explicit CardHeader(ListCard* card)
        : QWidget(card)
        , m_card(card)
    {
        setAcceptDrops(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The button is checked here because the press handler records the position for any
        // button. The list's id is what travels; the name serves just for the preview.
        if ((event->buttons() & Qt::LeftButton)
            && (event->position().toPoint() - m_pressedAt).manhattanLength()
                >= QApplication::startDragDistance())
            DragText::start(this, m_card->list().id, DragText::preview(m_card->list().name, 13, true, 10, 8));
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const std::optional<QString> dragged = DragText::firstString(event->mimeData());
        // A card dropped on its own header would be moved onto itself, so that drop is refused, as
        // is one without a string.
        if (!dragged || *dragged == m_card->list().id) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        Q_EMIT m_card->moveList(*dragged);
    }

private:
    ListCard* m_card;
    QPoint m_pressedAt;
};

// The add row's frame: a faint fill and a border.
class AddRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, rect(), { 8, QColor(255, 255, 255, qRound(0.03 * 255)), WexaMacTheme::border() });
    }
};

// Makes a field without frame or background of its own, so that the item and amount fields look
// like one box inside the add row's painted border.
QLineEdit* plainField(const QString& placeholder, const QString& accessibleName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName);
    field->setFont(WexaMacTheme::font(12.5));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
                             .arg(WexaMacTheme::ivory().name()));
    return field;
}

} // namespace

// The model is taken by reference and watched through a QPointer, which turns null if the model
// goes first. Whether this is the bills list is settled here for the layout: the amount field is
// made now or not at all, and setList doesn't add it later.
ListCard::ListCard(const WexaList& list, KeyedListModel<WexaItem>& items, QWidget* parent)
    : QFrame(parent)
    , m_list(list)
    , m_items(&items)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    m_header = new CardHeader(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 2, 0, 2);
    header->setSpacing(8);
    m_name = themeLabel(list.name, WexaMacTheme::font(14, QFont::DemiBold), WexaMacTheme::ivory(), m_header);
    m_count = themeLabel(QString(), WexaMacTheme::font(11), WexaMacTheme::secondary(), m_header);
    auto* handle = new QLabel(m_header);
    QColor handleColor = WexaMacTheme::secondary();
    // Multiplies the theme colour's own alpha instead of replacing it, so the handle is fainter
    // than the count whatever that alpha is.
    handleColor.setAlphaF(handleColor.alphaF() * 0.6);
    handle->setPixmap(
        ThemeIcon::pixmap(QStringLiteral("line-3-horizontal"), 11, handleColor, devicePixelRatioF()));
    header->addWidget(m_name);
    header->addWidget(m_count);
    header->addStretch(1);
    header->addWidget(handle);
    layout->addWidget(m_header);

    m_empty = themeLabel(QString(), WexaMacTheme::font(13), WexaMacTheme::secondary(), this);
    m_empty->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_empty);
    // The rows take all the height they need, and the section scrolls: rows
    // are made only as they come near the section's view, however long the list.
    m_rows = new LazyCardGrid(
        { .least = 0, .most = QWIDGETSIZE_MAX, .spacing = 0, .rowSpacing = 2, .mostColumns = 1 }, this);
    // A row with a due line is reckoned 15 pixels taller, for the second label that ItemRow adds
    // under the title.
    m_rows->setHeightEstimate([this](int row, int) { return m_items->record(row).due ? 46 : 31; });
    m_rows->setCardFactory([this](int row, QWidget* parent) { return makeRow(row, parent); });
    layout->addWidget(m_rows);

    auto* add = new AddRow(this);
    add->setFixedHeight(34);
    auto* addLayout = new QHBoxLayout(add);
    addLayout->setContentsMargins(10, 0, 10, 0);
    addLayout->setSpacing(8);
    m_draft = plainField(isBills() ? QStringLiteral("+ Add a bill…") : QStringLiteral("+ Add an item…"),
        QStringLiteral("Add to %1").arg(list.name), add);
    addLayout->addWidget(m_draft, 1);
    // The signal carries no text; the receiver reads it from draftField and amountField. Return in
    // either field sends the same signal, so a bill can be finished from both.
    connect(m_draft, &QLineEdit::returnPressed, this, &ListCard::add);
    if (isBills()) {
        m_amount = plainField(QStringLiteral("Amount"), QStringLiteral("Amount"), add);
        m_amount->setFixedWidth(76);
        addLayout->addWidget(m_amount);
        connect(m_amount, &QLineEdit::returnPressed, this, &ListCard::add);
    }
    layout->addWidget(add);

    // After the rows' own connections, so that they follow first.
    m_rows->setModel(&items);
    // These are the two signals by which the number of items grows or shrinks, and the number is
    // all that itemsChanged takes from the model.
    for (const auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(&items, signal, this, &ListCard::itemsChanged);
    // The count and empty labels were made without text, so they are filled once here; with an
    // empty model the card starts as "0 open" and "Loading…".
    itemsChanged();
}

bool ListCard::isBills() const { return m_list.id == ListRules::kBills; }

bool ListCard::hasTypedItem() const
{
    // Off the bills list there is no amount field, hence the null test before its text is read.
    return !m_draft->text().isEmpty() || (m_amount && !m_amount->text().isEmpty());
}

void ListCard::setList(const WexaList& list)
{
    // Replaces the stored list, which the header's drag and drop read afresh each time, and the
    // shown name; items and typed text stay as they are.
    m_list = list;
    m_name->setText(list.name);
}

void ListCard::setLoaded(bool loaded)
{
    m_loaded = loaded;
    itemsChanged();
}

QList<ItemRow*> ListCard::rows() const { return m_rows->madeCardWidgets<ItemRow>(); }

QWidget* ListCard::makeRow(int row, QWidget* parent)
{
    // The handlers ask the row widget for its item when the signal comes. A row number kept from
    // now would point to another item once rows above it were added or removed.
    auto* made = new ItemRow(m_items->record(row), isBills(), parent);
    connect(made, &ItemRow::tick, this, [this, made] { Q_EMIT complete(made->item()); });
    connect(made, &ItemRow::droppedOn, this,
        [this, made](const QString& dragged) { Q_EMIT moveItem(dragged, made->item().id); });
    return made;
}

void ListCard::itemsChanged()
{
    // A model that is gone counts as empty. With three items the header says "3 open" and the rows
    // show; with none the label takes their place, its wording set by m_loaded.
    const int open = m_items ? m_items->count() : 0;
    m_count->setText(QStringLiteral("%1 open").arg(open));
    m_empty->setText(m_loaded ? QStringLiteral("All clear.") : QStringLiteral("Loading…"));
    m_empty->setVisible(open == 0);
    m_rows->setVisible(open > 0);
}

QString ListCard::countText() const { return m_count->text(); }

// Tests isHidden, not isVisible, since a label in a card that isn't on screen yet is not visible
// even when it is meant to show.
QString ListCard::emptyText() const { return m_empty->isHidden() ? QString() : m_empty->text(); }

void ListCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), CardLook::card(14));
}

} // namespace wexa
