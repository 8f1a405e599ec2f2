#pragma once

#include <QTextEdit>

namespace wexa {

// The Ask section's text editor: 22 to 90 pixels high, growing with its
// text. Return asks (with any modifiers but Shift); Shift+Return breaks the
// line. While it is empty it shows either the example being typed, in gold
// behind a blinking caret, or the placeholder; neither takes clicks.
class ComposerEdit : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kMinHeight = 22;
    static constexpr int kMaxHeight = 90;
    static const QString kPlaceholder;

    explicit ComposerEdit(QWidget* parent = nullptr);

    QString draft() const { return toPlainText(); }
    // What shows while the editor is empty.
    void setExample(bool shown, const QString& typed, bool caretOn);
    bool showsExample() const { return m_exampleShown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();
    void focusChanged(bool focused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    bool m_exampleShown = false;
    QString m_typed;
    bool m_caretOn = true;
};

} // namespace wexa
