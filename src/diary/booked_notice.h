#pragma once

#include <QDialog>

class QLabel;

namespace wexa {

class Door;

// The confirmation after a booking, drawn as the booking sheet is: the title
// "Booked in", what the service reported, and a gold Done door that closes
// it (as Escape does). Its owner presents it over the page it belongs to.
class BookedNotice : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 380;

    explicit BookedNotice(const QString& message, QWidget* parent = nullptr);

    QString informativeText() const;
    Door* doneButton() const { return m_done; }

protected:
    // Return presses Done, the notice's default door.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_message;
    Door* m_done;
};

} // namespace wexa
