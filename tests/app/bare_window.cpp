// The yardstick for bench_startup: a bare Qt Widgets window that says when it
// has been drawn, the way the client does with WEXA_REPORT_SHOWN: once its
// native window has handled its first exposure, which draws the window and
// hands it to the display.

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {
class Window : public QWidget {
protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (!m_reported && windowHandle())
            windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || watched != windowHandle() || !windowHandle()->isExposed())
            return QWidget::eventFilter(watched, event);
        watched->removeEventFilter(this);
        watched->event(event);
        m_reported = true;
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        return true;
    }

private:
    bool m_reported = false;
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Window window;
    window.resize(1180, 820);
    window.show();
    return app.exec();
}
