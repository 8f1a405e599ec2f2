#pragma once

#include "client/workspace_lite.h"
#include "ui/hover_button.h"

#include <QDateTime>

class QLabel;

namespace wexa {

class GhostButton;
class IconButton;
class CapsuleButton;

// One workspace in the grid: its title (two lines at most), its snippet
// (three) and how long ago it changed. Pressing the card opens the
// workspace; its trash button asks for a confirmation over the card, whose
// "Delete" removes it and "Cancel" takes the question away.
class WorkspaceCard : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kLeastHeight = 130;

    explicit WorkspaceCard(const WorkspaceLite& item, QWidget* parent = nullptr);

    const WorkspaceLite& item() const { return m_item; }
    void setItem(const WorkspaceLite& item);
    void setConfirming(bool confirming);
    bool isConfirming() const { return m_confirming; }

    // The texts as drawn (after clamping to their lines).
    QString shownSnippet() const;
    QString shownTime() const;
    // The clamped lines of the title and the snippet at the card's width.
    QStringList titleLines() const;
    QStringList snippetLines() const;

    IconButton* deleteButton() const { return m_delete; }
    QWidget* confirmation() const { return m_confirm; }
    QLabel* question() const { return m_question; }
    GhostButton* cancelButton() const { return m_cancel; }
    CapsuleButton* confirmButton() const { return m_remove; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The card's time line for "now" (tests give their own).
    static QString timeText(const WorkspaceLite& item, const QDateTime& now);

Q_SIGNALS:
    void openRequested();
    void deleteAsked();
    void cancelled();
    void deleteConfirmed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshTexts();

    WorkspaceLite m_item;
    bool m_confirming = false;
    IconButton* m_delete;
    QWidget* m_confirm;
    QLabel* m_question;
    GhostButton* m_cancel;
    CapsuleButton* m_remove;
};

} // namespace wexa
