// The yardstick for bench_startup: a bare Qt Widgets window that says when it
// has been drawn, the way the client does with WEXA_REPORT_SHOWN.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_reported)
            return;
        m_reported = true;
        QTimer::singleShot(0, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        });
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
