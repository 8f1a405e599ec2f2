#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace wexa {

class CapsuleButton;
class TextButton;

// Pairing by code: how to get one, the code field and Connect, the link to
// the web application's settings, and the machine state's problem.
class ConnectSection : public QWidget {
    Q_OBJECT

public:
    explicit ConnectSection(QWidget* parent = nullptr);

    QString code() const;
    void clearCode();
    // While a pairing is under way Connect reads "Connecting…" and is disabled.
    void setPairing(bool pairing);
    void setProblem(const std::optional<QString>& problem);

    QLineEdit* field() const { return m_field; }
    CapsuleButton* connectButton() const { return m_connect; }
    TextButton* settingsLink() const { return m_link; }
    QLabel* problem() const { return m_problem; }

    // A code is worth sending once it holds 4 characters without the spaces
    // and tabs at its ends.
    static bool enablesConnect(const QString& code);

Q_SIGNALS:
    // Connect, or Return in the field (whatever is typed).
    void submitted(const QString& code);
    void settingsRequested();

private:
    void updateConnect();

    QLineEdit* m_field;
    CapsuleButton* m_connect;
    TextButton* m_link;
    QLabel* m_problem;
    bool m_pairing = false;
};

} // namespace wexa
