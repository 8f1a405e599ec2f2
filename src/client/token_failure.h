#pragma once

namespace wexa {

// Why the session has no identity token for a request.
enum class TokenFailure {
    NoSession, // no refresh token is stored: nobody is signed in
    Refused, // the identity service refused the session (or its address is not set)
    Unreachable, // no reply, or one that was neither a token nor a refusal
};

} // namespace wexa
