#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QStackedLayout;

namespace wexa {

class Door;
class GhostButton;
class SignatureEditor;
class VerbatimText;

// The Signature section's content: the hint, the editing area (the visual
// editor on white, or the HTML in a monospaced editor) and the line with
// Save and the switch between the two, then the tip. Both edit one text. A
// signature the visual editor would have to clean before showing it (a style
// sheet, a script) is shown there but edited only as HTML, with a line that
// says so, so that no visual edit saves the cleaned copy. The
// visual editor is made the first time it is shown, so the web engine loads
// only then.
class SignatureSection : public QWidget {
    Q_OBJECT

public:
    using EditorFactory
        = std::function<SignatureEditor*(std::function<void(const QString&)> edited, QWidget* parent)>;

    SignatureSection(EditorFactory makeEditor, QWidget* parent = nullptr);

    QString signature() const { return m_signature; }
    void setSignature(const QString& html);

    Door* saveButton() const { return m_save; }
    GhostButton* switchButton() const { return m_switch; }
    bool isEditingSource() const { return m_source; }
    QPlainTextEdit* sourceEditor() const { return m_sourceEdit; }
    SignatureEditor* editor() const { return m_editor; }
    // The line that says why the visual editor does not edit this signature.
    QLabel* readOnlyNote() const { return m_readOnlyNote; }

Q_SIGNALS:
    void saveRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showEditor();
    void flip();
    void showSource();
    void showReadOnlyNote();

    EditorFactory m_makeEditor;
    QString m_signature;
    bool m_source = false;
    bool m_readOnly = false;
    QStackedLayout* m_area;
    QWidget* m_editorHolder;
    QLabel* m_unavailable = nullptr;
    SignatureEditor* m_editor = nullptr;
    QPlainTextEdit* m_sourceEdit;
    VerbatimText* m_sourceText;
    Door* m_save;
    GhostButton* m_switch;
    QLabel* m_readOnlyNote;
};

} // namespace wexa
