#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace wexa {

// How fast the headline types itself. Tests shorten every wait.
struct HeadlineTiming {
    std::chrono::milliseconds letter { 62 }; // after each character but a comma, plus the jitter
    std::chrono::milliseconds comma { 340 };
    std::chrono::milliseconds tail { 420 }; // after the last character's wait
    std::chrono::milliseconds caretBlink { 530 };
    std::chrono::milliseconds reveal { 600 }; // the fade-in of what stands around the headline
    std::function<int()> jitter; // extra milliseconds per character; 0 to 26 at random when empty
};

// A headline in the title face at 30 pixels that types itself out character
// by character behind a blinking gold caret, its gold word gold even while
// half typed. It always takes the height of the whole headline, so nothing
// around it moves while it types.
class TypedHeadline : public QWidget {
    Q_OBJECT

public:
    TypedHeadline(QString headline, QString goldWord, QWidget* parent = nullptr);

    void setTiming(HeadlineTiming timing);
    const HeadlineTiming& timing() const { return m_timing; }
    // Starts typing; does nothing once typing has started.
    void play();
    // Types the rest at once and finishes (typing cut short).
    void finishNow();

    QString typed() const { return m_typed; }
    bool isFinished() const { return m_finished; }
    bool caretOn() const { return m_caretOn; }

    // The characters of text to draw gold: the first whole gold word, else the
    // longest shorter prefix of it whose first occurrence ends the text.
    static std::optional<std::pair<qsizetype, qsizetype>> goldRange(const QString& text, const QString& word);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void typedChanged();
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();
    void finish();

    QString m_headline;
    QString m_goldWord;
    HeadlineTiming m_timing;
    QString m_typed;
    bool m_started = false;
    bool m_inTail = false;
    bool m_finished = false;
    bool m_caretOn = true;
    QTimer m_step;
    QTimer m_caret;
};

} // namespace wexa
