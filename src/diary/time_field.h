#pragma once

#include <QLineEdit>

namespace wexa {

// A time of the working week ("09:00"). It shows the stored time; what the
// user types is offered for saving once, when editing ends (Return, Escape
// or leaving the field, or the client quitting), and only when it is a valid
// time that differs from the stored one. A text that is not a time goes back to the stored time.
class TimeField : public QLineEdit {
    Q_OBJECT

public:
    explicit TimeField(const QString& name, QWidget* parent = nullptr);

    // The stored time: shown unless the user is part way through an edit.
    void setStored(const QString& time);
    QString stored() const { return m_stored; }
    bool isEditing() const { return m_editing; }

Q_SIGNALS:
    void committed(const QString& time);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finish();

    QString m_stored;
    bool m_editing = false;
};

} // namespace wexa
