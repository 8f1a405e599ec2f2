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

set(WEXA_KEYCHAIN_SERVICE "ai.wexa.client"
    CACHE STRING "Secret Service name under which the session is kept")
set(WEXA_AGENT_KEYCHAIN_SERVICE "ai.wexa.agent"
    CACHE STRING "Secret Service name under which the machine agent keeps its credentials")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/wexa/build_settings.h @ONLY)
