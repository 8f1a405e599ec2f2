#pragma once

namespace wexa {

// Why the session has no identity token for a request.
enum class TokenFailure {
    NoSession, // no refresh token is stored: nobody is signed in
    Refused, // the identity service answered without a token
    Unreachable, // the identity service did not answer at all
};

} // namespace wexa
