#pragma once

#include <QWidget>

class QLabel;

namespace wexa {

class UrlOpener;

// The sender line of an opened email: the sender's initial in a gold
// circle, the display name ("Unknown sender" for none), and the readable
// date after a dot when the email has one. When the sender text holds one
// plain address, clicking the name writes to it (a "mailto:" address).
class SenderLine : public QWidget {
    Q_OBJECT

public:
    SenderLine(const QString& from, const QString& date, UrlOpener& opener, QWidget* parent = nullptr);

    QString initial() const { return m_initial; }
    QString name() const;
    QString dateText() const; // empty when none is shown
    // Opens the mail address of the sender, when there is one.
    bool writeToSender();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UrlOpener& m_opener;
    QString m_from;
    QString m_initial;
    QLabel* m_name;
    QLabel* m_date = nullptr;
};

} // namespace wexa
