#pragma once

#include "signin/landing_mode.h"
#include "ui/door.h"

namespace wexa {

class DoorLabel;

// The white "Sign in with Apple" door ("Sign up with Apple" in the sign-up
// mode), with Apple's mark before its text.
class AppleDoor : public Door {
    Q_OBJECT

public:
    explicit AppleDoor(LandingMode mode, QWidget* parent = nullptr);

    void setMode(LandingMode mode);

private:
    DoorLabel* m_label;
};

} // namespace wexa
