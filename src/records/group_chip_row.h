#pragma once

#include <QScrollArea>
#include <QStringList>

#include <optional>

namespace wexa {

class GroupChip;

// The contacts list's group chips: "All", then one chip per group (none at
// all without groups), in a row
// that scrolls sideways without scroll bars. The chips are made once for each
// list of groups and placed in one pass; choosing a group turns one chip off
// and another on and moves only the chips after them. (A box layout would
// measure every chip again for each chip added, shown or resized, which
// thousands of groups make slow.)
class GroupChipRow : public QScrollArea {
    Q_OBJECT

public:
    explicit GroupChipRow(QWidget* parent = nullptr);

    // Makes the chips anew unless the groups are the ones shown.
    void setGroups(const QStringList& groups, const std::optional<QString>& chosen);
    // Turns on the chip of the chosen group ("All" for none).
    void setChosen(const std::optional<QString>& chosen);
    const QList<GroupChip*>& chips() const { return m_chips; }

Q_SIGNALS:
    // A chip was chosen: the group it asks for, none for everyone ("All", or
    // the chosen group's chip again).
    void groupChosen(const std::optional<QString>& group);

private:
    GroupChip* chipOf(const std::optional<QString>& group) const;
    // Places the chips from index on after the one before them.
    void placeFrom(qsizetype index);

    QWidget* m_content = nullptr;
    QStringList m_groups;
    QList<GroupChip*> m_chips; // "All", then one per group in order
    QList<QWidget*> m_blocks; // the widgets holding the chips, a run each
    QHash<QString, qsizetype> m_placeOf; // a group's chip in m_chips
    std::optional<QString> m_chosen;
};

} // namespace wexa
