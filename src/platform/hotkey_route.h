#pragma once

#include <QObject>
#include <QString>

namespace wexa {

// How the one global hot key reaches this client on this desktop, for the
// words that teach it: a key the desktop delivers (an X11 grab, or the
// desktop portal's shortcut), or, where no key could be registered, the
// command "wexa --ask" that the person binds to a key in the desktop's own
// keyboard settings.
class HotkeyRoute : public QObject {
    Q_OBJECT

public:
    enum class Way { Key, Command };

    static HotkeyRoute& instance();
    // What a desktop's custom shortcut runs.
    static QString command() { return QStringLiteral("wexa --ask"); }
    static QString preferredKey() { return QStringLiteral("Ctrl+Shift+H"); }

    // Key until the hot key says otherwise.
    Way way() const { return m_way; }
    // The key as the desktop names it.
    QString key() const { return m_key; }

    // What reaches the ask panel, as a menu names it beside "Ask Wexa": the
    // key, or the command to bind to one.
    QString shortcutText() const { return m_way == Way::Key ? m_key : command(); }
    // The same within a sentence ("Press … over a contract"): the key, or
    // "the key you bind to “wexa --ask”".
    QString inSentence() const;

    void useKey(const QString& key);
    void useCommand();

Q_SIGNALS:
    void changed();

private:
    Way m_way = Way::Key;
    QString m_key = preferredKey();
};

} // namespace wexa
