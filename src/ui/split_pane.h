#pragma once

#include <QColor>
#include <QList>
#include <QSplitter>
#include <QString>

namespace wexa {

// Panes side by side (or one above the other) with a thin divider between
// them that the user drags. No pane can be dragged shut; each keeps to the
// limits it was added with, and a pane's stretch says how much of a change of
// the whole size it takes.
class SplitPane : public QSplitter {
    Q_OBJECT

public:
    // How the divider is drawn: a line this wide in this colour.
    struct Divider {
        int width;
        QColor colour;

        // One pixel in the border colour: the divider every section uses.
        static Divider line();
    };

    // A pane's length along the split: what it starts with and the least and
    // most the divider can give it.
    struct Length {
        int initial;
        int least = 0;
        int most = QWIDGETSIZE_MAX;
    };

    explicit SplitPane(
        Qt::Orientation orientation, QWidget* parent = nullptr, const Divider& divider = Divider::line());

    void addPane(QWidget* pane, Length length, int stretch = 0);

    // Keeps where the divider stands under key in the settings: it goes back
    // there now and is written each time the user moves it.
    void keepStateIn(const QString& key);

private:
    QList<int> m_initial;
};

} // namespace wexa
