#pragma once

#include <QColor>
#include <QFont>
#include <QTextEdit>

#include <vector>

class QMimeData;

namespace wexa {

// A mail body as plain text the user can select and copy, wrapped to its
// width and as high as its text, drawn on whatever is behind it.
//
// A body may be very long (a megabyte, on one line): it is laid out a step
// at a time while the event loop runs, from the top, so that the first
// screen shows at once and no step holds the interface for long; the widget
// grows as its text is laid out. A paragraph can only be laid out whole, so
// a long one is held as pieces of at most kPiece characters, cut after a
// space where there is one: the text wraps there too, and what is copied
// is the body as written, without the cuts.
class EmailBodyText : public QTextEdit {
    Q_OBJECT

public:
    static constexpr int kPiece = 16384;

    struct Style {
        QFont font;
        QColor color;
        qreal lineSpacing = 0; // extra pixels under every line
    };

    EmailBodyText(const QString& text, const Style& style, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // The body between two positions of the document, as written.
    QString textBetween(int from, int to) const;
    // The document has been laid out to its end.
    bool isLaidOut() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    // The reader around it scrolls, not the text.
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A run of the body shown as one paragraph, and what follows it in the
    // body: a line break of `gap` characters, or nothing (a cut).
    struct Piece {
        int position; // in the document
        int start; // in the body
        int length;
        int gap;
    };

    void fill(const Style& style);
    int bodyOffset(int position) const;
    void followHeight();

    QString m_text;
    std::vector<Piece> m_pieces;
};

} // namespace wexa
