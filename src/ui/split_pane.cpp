/*
 * Builds a splitter pane by pane, each with its limits and starting length, and ties the divider's
 * position to a settings key. Starting lengths gather in m_initial and are applied again with each
 * pane, so addPane has to run for all panes before keepStateIn, whose restored sizes a later
 * addPane would overwrite.
 */
#include "ui/split_pane.h"

#include "ui/wexa_mac_theme.h"

#include <QSettings>

namespace wexa {

SplitPane::Divider SplitPane::Divider::line() { return { 1, WexaMacTheme::border() }; }

SplitPane::SplitPane(Qt::Orientation orientation, QWidget* parent, const Divider& divider)
    : QSplitter(orientation, parent)
{
    setChildrenCollapsible(false);
    setHandleWidth(divider.width);
    setStyleSheet(
        QStringLiteral("QSplitter::handle { background: %1; }").arg(divider.colour.name(QColor::HexArgb)));
}

void SplitPane::addPane(QWidget* pane, Length length, int stretch)
{
    addWidget(pane);
    setStretchFactor(indexOf(pane), stretch);
    if (orientation() == Qt::Horizontal) {
        if (length.least > 0)
            pane->setMinimumWidth(length.least);
        if (length.most < QWIDGETSIZE_MAX)
            pane->setMaximumWidth(length.most);
    } else {
        if (length.least > 0)
            pane->setMinimumHeight(length.least);
        if (length.most < QWIDGETSIZE_MAX)
            pane->setMaximumHeight(length.most);
    }
    m_initial.append(length.initial);
    setSizes(m_initial);
}

void SplitPane::keepStateIn(const QString& key)
{
    // With nothing stored the array is empty, restoreState refuses it and the initial sizes stand.
    restoreState(QSettings().value(key).toByteArray());
    connect(this, &QSplitter::splitterMoved, this, [this, key] { QSettings().setValue(key, saveState()); });
}

} // namespace wexa
