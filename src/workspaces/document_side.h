#pragma once

#include "workspaces/document_view_factory.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace wexa {

class DocumentView;
class EditorPane;

// The room's document side: the rendered document, the empty state while
// there is no document, or the hand-edit pane while editing. The document
// view (the web engine) is made the first time a document is to be shown,
// never before.
class DocumentSide : public QWidget {
    Q_OBJECT

public:
    static constexpr double kScale = 1.0;

    DocumentSide(DocumentViewFactory documents, QWidget* parent = nullptr);

    // Shows this document (rendered, unless editing). True when that started
    // a render that has not finished.
    bool setDocument(const QString& document);
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

    DocumentView* view() const { return m_view; }
    EditorPane* editorPane() const { return m_editor; }
    QWidget* emptyState() const { return m_empty; }
    QWidget* shown() const;

Q_SIGNALS:
    // The document view finished its renders.
    void renderIdle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    bool render();

    DocumentViewFactory m_documents;
    QString m_document;
    bool m_editing = false;
    bool m_stale = true; // the view does not show m_document yet
    QStackedLayout* m_pages;
    QWidget* m_empty;
    QWidget* m_paper;
    DocumentView* m_view = nullptr;
    EditorPane* m_editor;
};

} // namespace wexa
