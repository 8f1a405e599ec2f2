#pragma once

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace wexa {

// What a keyed list model offers whatever its record type: every row holds a
// record with a string id, unique in the model. Views and the lazy row list
// read it through this class; sections use KeyedListModel<Record>.
class KeyedModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the record's id, a QString
        RecordRole, // the record itself, in a QVariant
    };

    using QAbstractListModel::QAbstractListModel;

    virtual QString idAt(int row) const = 0;
    // The row of the record with this id, or -1.
    virtual int indexOf(const QString& id) const = 0;
    bool contains(const QString& id) const { return indexOf(id) >= 0; }
    // A number that grows every time the record is inserted, changed or moved
    // (0 for an id the model does not hold): "has anything touched it since".
    virtual quint64 version(const QString& id) const = 0;

    QHash<int, QByteArray> roleNames() const override;

    // Calls changed, while context lives, after every change of the rows:
    // inserts, removals, moves, changes of records, new orders and resets.
    void onChanges(QObject* context, const std::function<void()>& changed);

protected:
    // Marks the members of a longest strictly increasing subsequence.
    static std::vector<char> longestIncreasingRun(const std::vector<int>& values);
};

} // namespace wexa
