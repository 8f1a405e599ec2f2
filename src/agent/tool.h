#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wexa {

// One declared tool: a program with the argument templates it is run with
// and the arguments the service may fill in, or the client's own browser.
// Read strictly: a missing required key or a value of another type fails the
// whole tool; unknown keys are ignored.
struct Tool {
    // One argument the service may give a value for.
    struct Arg {
        QString name;
        // "path" (inside a granted folder), "number" (a whole number), or any
        // other text: free text.
        QString type;
        bool required = false;
        QString description;

        static std::optional<Arg> fromJson(const QJsonValue& json);
        QJsonObject toJson() const;

        friend bool operator==(const Arg&, const Arg&) = default;
    };

    static inline const QString kBrowserKind = QStringLiteral("browser");

    std::optional<QString> kind; // absent: a program
    QString name;
    QString description;
    QString executable;
    QStringList arguments; // templates; "{{name}}" is a placeholder
    QList<Arg> args;
    bool reversible = false;
    QString artifact;
    std::optional<QString> workingDirectory;
    std::optional<qint64> timeout; // seconds

    bool isBrowser() const { return kind == kBrowserKind; }

    static std::optional<Tool> fromJson(const QJsonValue& json);
    // Every field; the optional ones only when present.
    QJsonObject toJson() const;
    // What the service is told of the tool: no program, templates, folder
    // or time-out.
    QJsonObject manifestElement() const;

    friend bool operator==(const Tool&, const Tool&) = default;
};

} // namespace wexa
