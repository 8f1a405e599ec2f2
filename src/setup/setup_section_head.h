#pragma once

#include <QWidget>

#include <functional>

namespace wexa {

class CapsuleButton;

// The head of a card: its title and a note on the left, its action on the
// right as a gold capsule.
class SetupSectionHead : public QWidget {
    Q_OBJECT

public:
    SetupSectionHead(const QString& title, const QString& note, const QString& action,
        std::function<void()> perform, QWidget* parent = nullptr);

    CapsuleButton* action() const { return m_action; }

private:
    CapsuleButton* m_action;
};

} // namespace wexa
