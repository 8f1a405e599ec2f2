#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextEdit>

#include <optional>

class QTextDocument;

namespace wexa {

// Wrapped plain text that the user can select and copy, drawn on whatever is
// behind it, with extra space between its lines. Its height for a width can
// be measured without making the widget, and the widget takes exactly that.
// Laying out a long text takes a while, so the widget lays its text out as
// seldom as it can: it measures its unwrapped size line by line, keeps what
// it measured, and wraps the document it shows to the width a layout asks
// about, or to its own width when it paints, once however often a layout
// resized it.
class SelectableText : public QTextEdit {
    Q_OBJECT

public:
    struct Style {
        QFont font;
        QColor color;
        qreal lineSpacing = 0; // extra pixels under every line
    };

    SelectableText(const QString& text, const Style& style, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // Shows text in place of the current one, in the same widget. The
    // selection (or the caret) stays while the same characters are still at
    // its place, as when a streamed text grows at its end; else it is cleared.
    // The accessible name follows the text unless someone else set it.
    void setText(const QString& text);
    const Style& style() const { return m_style; }
    void setColor(const QColor& color);

    // The height the text takes wrapped to width.
    static int heightFor(const QString& text, const Style& style, int width);
    // The width of its widest line unwrapped.
    static int naturalWidth(const QString& text, const Style& style);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    // The conversation around it scrolls, not the text.
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static void fill(QTextDocument& document, const QString& text, const Style& style);

    QString m_text;
    Style m_style;
    // What was measured of m_text: its unwrapped size, and heights by width.
    mutable std::optional<QSize> m_natural;
    mutable QHash<int, int> m_heights;
    QString m_nameFromText; // the accessible name this widget last set from its text
};

} // namespace wexa
