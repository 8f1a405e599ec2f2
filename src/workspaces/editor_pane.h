#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

class IconButton;
class MarkdownEditor;

// The hand-edit pane: the Markdown toolbar (fourteen tools in four groups,
// then the word "Markdown"), a line, and the source editor on a dark tint,
// which ends the ask dock's room above the pane's bottom.
class EditorPane : public QWidget {
    Q_OBJECT

public:
    explicit EditorPane(QWidget* parent = nullptr);

    MarkdownEditor* editor() const { return m_editor; }
    // The toolbar's tools, in order.
    const QList<IconButton*>& tools() const { return m_tools; }
    IconButton* tool(const QString& help) const;
    // The word "Markdown" at the toolbar's end.
    QLabel* modeLabel() const { return m_modeLabel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MarkdownEditor* m_editor;
    QList<IconButton*> m_tools;
    QWidget* m_toolbar;
    QLabel* m_modeLabel = nullptr;
    // The toolbar's width with every tool and the whole label.
    int m_fullWidth = 0;
};

} // namespace wexa
