#pragma once

namespace wexa {

class Clock;
class FileChooser;
class MachineState;
class MainWindowBindings;
class Session;
class UrlOpener;

// Everything a section view is built with: the shared session and machine
// state, what it shares with the main window, and the desktop services it
// may call (tests give their own).
struct SectionContext {
    Session& session;
    MachineState& machine;
    MainWindowBindings& bindings;
    UrlOpener& opener;
    FileChooser& chooser;
    Clock& clock;
};

// The desktop services of a section context.
struct SectionServices {
    UrlOpener& opener;
    FileChooser& chooser;
    Clock& clock;
};

} // namespace wexa
