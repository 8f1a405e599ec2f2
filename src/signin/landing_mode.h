#pragma once

namespace wexa {

// What the sign-in screen shows: the two first choices, or the form in its
// sign-in or sign-up wording.
enum class LandingMode { Closed, SignIn, SignUp };

} // namespace wexa
