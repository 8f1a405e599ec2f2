#pragma once

#include <QWidget>

#include <functional>

namespace wexa {

// Stands in for the first-run flow until it is built: a welcome and one
// button that finishes it, storing "wexa.onboarded" before calling done.
class OnboardingPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingPlaceholder(std::function<void()> done, QWidget* parent = nullptr);
};

} // namespace wexa
