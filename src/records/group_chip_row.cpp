#include "records/group_chip_row.h"

#include "records/group_chip.h"

namespace wexa {

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 6;
constexpr int kHeight = 24;
// Chips sit in blocks of this many: when Qt repaints a chip it looks through
// the chip's later siblings for ones covering it, so one flat row of thousands
// of chips would cost a pass over the whole row per chip painted.
constexpr qsizetype kChipsPerBlock = 64;

} // namespace

GroupChipRow::GroupChipRow(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    setFixedHeight(kHeight);
    setWidgetResizable(false);
    setGroups({}, std::nullopt);
}

void GroupChipRow::setGroups(const QStringList& groups, const std::optional<QString>& chosen)
{
    if (m_content && groups == m_groups) {
        setChosen(chosen);
        return;
    }
    // The chips go to a row not shown yet, so that making and placing them
    // repaints nothing; the old row goes in one piece.
    if (QWidget* old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_groups = groups;
    m_chosen = chosen;
    m_chips.clear();
    m_blocks.clear();
    m_placeOf.clear();
    m_content = new QWidget;
    m_chips.reserve(groups.size() + 1);
    m_placeOf.reserve(groups.size());
    const auto addChip = [this](const QString& name, bool on) {
        const qsizetype place = m_chips.size();
        if (place % kChipsPerBlock == 0)
            m_blocks.append(new QWidget(m_content));
        auto* chip = new GroupChip(name, on, m_blocks.last());
        connect(chip, &QAbstractButton::clicked, this, [this, place] {
            const std::optional<QString> group
                = place == 0 ? std::nullopt : std::optional<QString>(m_groups.at(place - 1));
            Q_EMIT groupChosen(group == m_chosen ? std::nullopt : group);
        });
        m_chips.append(chip);
    };
    if (!groups.isEmpty())
        addChip(QStringLiteral("All"), !chosen);
    for (const QString& group : groups) {
        m_placeOf.insert(group, m_chips.size());
        addChip(group, chosen == group);
    }
    placeFrom(0);
    setWidget(m_content);
}

GroupChip* GroupChipRow::chipOf(const std::optional<QString>& group) const
{
    if (!group)
        return m_chips.value(0);
    const qsizetype place = m_placeOf.value(*group, -1);
    return place < 0 ? nullptr : m_chips.at(place);
}

void GroupChipRow::setChosen(const std::optional<QString>& chosen)
{
    if (chosen == m_chosen)
        return;
    GroupChip* was = chipOf(m_chosen);
    GroupChip* now = chipOf(chosen);
    m_chosen = chosen;
    qsizetype first = m_chips.size();
    for (GroupChip* chip : { was, now }) {
        if (!chip)
            continue;
        const int width = chip->width();
        chip->setOn(chip == now);
        if (chip->width() != width)
            first = std::min(first, m_chips.indexOf(chip));
    }
    if (first < m_chips.size())
        placeFrom(first);
}

void GroupChipRow::placeFrom(qsizetype index)
{
    // Blocks whose chips changed width place them again; the others only move.
    const qsizetype first = index / kChipsPerBlock;
    int x = first == 0 ? kPadding : m_blocks.at(first - 1)->geometry().right() + 1 + kSpacing;
    for (qsizetype block = first; block < m_blocks.size(); ++block) {
        QWidget* holder = m_blocks.at(block);
        const qsizetype begin = block * kChipsPerBlock;
        const qsizetype end = std::min(m_chips.size(), begin + kChipsPerBlock);
        int width = -kSpacing;
        for (qsizetype place = begin; place < end; ++place)
            width += m_chips.at(place)->width() + kSpacing;
        if (block == first || width != holder->width()) {
            int inside = 0;
            for (qsizetype place = begin; place < end; ++place) {
                GroupChip* chip = m_chips.at(place);
                if (chip->pos() != QPoint(inside, 0))
                    chip->move(inside, 0);
                inside += chip->width() + kSpacing;
            }
            holder->setGeometry(x, 0, width, kHeight);
        } else if (holder->x() != x) {
            holder->move(x, 0);
        }
        x += width + kSpacing;
    }
    m_content->resize(m_chips.isEmpty() ? 2 * kPadding : x - kSpacing + kPadding, kHeight);
}

} // namespace wexa
