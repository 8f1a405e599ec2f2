#pragma once

#include "ui/list_loader.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace wexa {

class GhostButton;
class GoldSpinner;

// Shows a list's loader state around the section's content: a spinner while
// the first load runs (later loads keep the content in view), the section's
// quiet text when the list is empty (without a text the content shows its own
// empty state), and the failure's text with "Try again", which runs the load
// again.
class LoadStateView : public QWidget {
    Q_OBJECT

public:
    LoadStateView(ListLoader& loader, QWidget* content, const QString& emptyText, QWidget* parent = nullptr);

    QWidget* shown() const;
    // After a load has succeeded, a failed one leaves the content in view
    // while this says it has something to show; the section tells of the
    // failure in its own way.
    void setKeepsContentOnFailure(std::function<bool()> hasContent);
    // Shows the page for the loader's state again, after what the content
    // has to show changed.
    void refresh() { follow(m_loader.state()); }
    QWidget* content() const { return m_content; }
    GoldSpinner* spinner() const { return m_spinner; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* failureLabel() const { return m_failure; }
    GhostButton* retryButton() const { return m_retry; }

private:
    void follow(ListLoader::State state);

    ListLoader& m_loader;
    std::function<bool()> m_keepContent;
    QStackedLayout* m_pages;
    QWidget* m_content;
    QWidget* m_loading;
    GoldSpinner* m_spinner;
    QLabel* m_empty;
    QWidget* m_failed;
    QLabel* m_failure;
    GhostButton* m_retry;
};

} // namespace wexa
