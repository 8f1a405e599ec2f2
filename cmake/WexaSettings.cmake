# Outside addresses and keys the client talks to. Each is a build setting
# (cmake -DNAME=value) compiled into the client; at run time an environment
# variable of the same name overrides it (see README.md).

set(WEXA_IDENTITY_ACCOUNTS_URL "https://identitytoolkit.googleapis.com"
    CACHE STRING "Base address of the identity service's accounts endpoint")
set(WEXA_IDENTITY_TOKEN_URL "https://securetoken.googleapis.com"
    CACHE STRING "Base address of the identity service's token endpoint")
set(WEXA_IDENTITY_API_KEY ""
    CACHE STRING "The identity service's web API key (none is built in)")

set(WEXA_API "https://app.wexa.ai"
    CACHE STRING "Base address of the Wexa service's REST interface")
set(WEXA_WEB "https://app.wexa.ai"
    CACHE STRING "Address of the Wexa web application")
set(WEXA_SITE "https://wexa.ai"
    CACHE STRING "Address of the public website (booking pages, terms, privacy)")
set(WEXA_WEBMAIL "https://mail.google.com"
    CACHE STRING "Address of the web mail where \"Open original\" searches for an email")

set(WEXA_KEYCHAIN_SERVICE "ai.wexa.client"
    CACHE STRING "Secret Service name under which the session is kept")
set(WEXA_AGENT_KEYCHAIN_SERVICE "ai.wexa.agent"
    CACHE STRING "Secret Service name under which the machine agent keeps its credentials")

# Provider sign-in. The identifiers are registrations of this application at
# Apple and Google; none is built in. No client secret is used anywhere.
set(WEXA_APPLE_AUTHORIZE_URL "https://appleid.apple.com/auth/authorize"
    CACHE STRING "Apple's authorization endpoint (Sign in with Apple)")
set(WEXA_APPLE_SERVICES_ID ""
    CACHE STRING "The services identifier registered with Apple for the service's web sign-in")
set(WEXA_GOOGLE_AUTHORIZE_URL "https://accounts.google.com/o/oauth2/v2/auth"
    CACHE STRING "Google's OAuth 2.0 authorization endpoint")
set(WEXA_GOOGLE_TOKEN_URL "https://oauth2.googleapis.com/token"
    CACHE STRING "Google's OAuth 2.0 token endpoint")
set(WEXA_GOOGLE_CLIENT_ID ""
    CACHE STRING "This application's installed-application OAuth client id at Google")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/wexa/build_settings.h @ONLY)
