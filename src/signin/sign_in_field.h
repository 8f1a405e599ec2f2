#pragma once

#include <QLineEdit>

namespace wexa {

// A text field of the sign-in form: its title is its placeholder and its
// accessible name; a secure field hides what is typed. Return only emits
// returnPressed, which the form turns into a press of its submit door.
class SignInField : public QLineEdit {
    Q_OBJECT

public:
    SignInField(const QString& title, bool secure, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace wexa
