#pragma once

#include "client/booking_slot.h"
#include "client/made_booking.h"
#include "core/task_scope.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace wexa {

class Door;
class GoldLink;
class Session;

// The form in which the user books one open time for a client, on their
// real diary: name and email (required), company, phone and notes. Confirm
// sends the booking; a made booking is reported with done(), a failure
// shown under the form. The sheet never closes itself: its owner closes it
// after done() or cancelled() (Cancel, or Escape). A booking already sent
// still reports after Cancel.
class BookingSheet : public QDialog {
    Q_OBJECT

public:
    BookingSheet(
        Session& session, const BookingSlot& slot, const QString& dayLabel, QWidget* parent = nullptr);
    ~BookingSheet() override;

    const BookingSlot& slot() const { return m_slot; }
    QString title() const;
    bool isReady() const;
    bool isBusy() const { return m_busy; }
    std::optional<QString> problem() const { return m_problem; }

    // Parts, for tests.
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* companyField() const { return m_company; }
    QLineEdit* phoneField() const { return m_phone; }
    QPlainTextEdit* notesField() const { return m_notes; }
    QLabel* problemLabel() const { return m_problemLabel; }
    Door* confirmButton() const { return m_confirm; }
    GoldLink* cancelButton() const { return m_cancel; }

    void reject() override;

Q_SIGNALS:
    void done(const wexa::MadeBooking& booking);
    void cancelled();
    // The booking request ended, made or not.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScopedTask book();
    void render();

    Session& m_session;
    BookingSlot m_slot;
    QString m_dayLabel;
    bool m_busy = false;
    std::optional<QString> m_problem;

    QLineEdit* m_name;
    QLineEdit* m_email;
    QLineEdit* m_company;
    QLineEdit* m_phone;
    QPlainTextEdit* m_notes;
    QLabel* m_problemLabel;
    Door* m_confirm;
    GoldLink* m_cancel;
    TaskScope m_scope;
};

} // namespace wexa
