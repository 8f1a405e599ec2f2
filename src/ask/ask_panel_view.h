#pragma once

#include "client/answer.h"
#include "client/result.h"
#include "client/service_failure.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace wexa {

class Conversation;
class GoldSpinner;
class ScreenToggle;
class SelectableText;
class Session;
class UrlOpener;

// The floating panel's content, 620 pixels wide: the input line with the
// screen toggle and, once a question has been answered, the latest answer
// (or failure) with its links. Each question goes alone, with no history and
// no viewing; while the toggle is on it carries a picture of the screen under
// the pointer, taken without the application's panels. An answer that opens
// a page closes the panel 0.7 seconds later, as long as this is still the
// panel shown.
class AskPanelView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 620;
    static constexpr int kInputHeight = 60;
    static constexpr int kMaxAnswerHeight = 260;
    static constexpr std::chrono::milliseconds kCloseDelay { 700 };
    static const QString kEmptyAnswer;
    static const QString kPlaceholder;
    static const QString kHint;

    // Takes the picture of the screen, leaving the given windows out.
    using Capture = std::function<QCoro::Task<std::optional<QByteArray>>(QList<QWidget*> excluding)>;

    // opener opens answers' pages and links; dismiss closes the panel;
    // capture is ScreenContext::capture when empty.
    AskPanelView(Session& session, UrlOpener& opener, std::function<void()> dismiss, Capture capture = {},
        QWidget* parent = nullptr);

    Conversation* conversation() const { return m_conversation; }
    QLineEdit* input() const { return m_input; }
    ScreenToggle* screenToggle() const { return m_toggle; }
    GoldSpinner* spinner() const { return m_spinner; }
    // The answer or failure shown; nothing before the first reply.
    std::optional<QString> answer() const;
    bool answerFailed() const;
    QList<QWidget*> linkRows() const { return m_links; }
    bool isClosing() const { return m_closing; }

    // The application's panels: its visible tool, popup and tool-tip windows.
    static QList<QWidget*> applicationPanels();

public Q_SLOTS:
    void ask();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<Result<Answer, ServiceFailure>> askWithScreen(
        QPointer<Session> session, QString question, Capture capture, bool useScreen, QList<QWidget*> panels);
    void showAnswer();
    void refresh();
    void fitHeight();
    void fitShape();

    UrlOpener& m_opener;
    std::function<void()> m_dismiss;
    Capture m_capture;
    Conversation* m_conversation;
    QLineEdit* m_input;
    ScreenToggle* m_toggle;
    GoldSpinner* m_spinner;
    QWidget* m_divider;
    QScrollArea* m_answerArea;
    QWidget* m_answerContent;
    QVBoxLayout* m_answerLayout;
    SelectableText* m_answerText = nullptr;
    QList<QWidget*> m_links;
    bool m_closing = false;
    // Where nothing composites the desktop, the corners the panel leaves
    // transparent would show black: the window is cut to its rounded shape.
    bool m_cutToShape = false;
};

} // namespace wexa
