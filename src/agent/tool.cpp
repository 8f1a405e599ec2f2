/*
 * Converts a tool declaration between JSON and Tool. Reading goes through StrictObject, which
 * gathers the outcome of every field, so a tool is returned whole or not at all. Writing has two
 * forms: toJson() carries every field under the keys fromJson() reads, while manifestElement()
 * carries only what the service is told. A key changed in one direction must change in the other,
 * or saved tools stop decoding.
 */
#include "agent/tool.h"

#include "client/json_decode.h"

#include <QJsonArray>

namespace wexa {

std::optional<Tool::Arg> Tool::Arg::fromJson(const QJsonValue& json)
{
    Arg arg;
    StrictObject r(json);
    r.required("name", arg.name);
    r.required("type", arg.type);
    r.required("required", arg.required);
    r.required("description", arg.description);
    // Checked once, after every read: a partly filled argument never leaves this function.
    if (!r.ok())
        return std::nullopt;
    return arg;
}

QJsonObject Tool::Arg::toJson() const
{
    return QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("type"), type },
        { QStringLiteral("required"), required }, { QStringLiteral("description"), description } };
}

std::optional<Tool> Tool::fromJson(const QJsonValue& json)
{
    Tool tool;
    StrictObject r(json);
    r.optional("kind", tool.kind);
    r.required("name", tool.name);
    r.required("description", tool.description);
    r.required("executable", tool.executable);
    // "arguments" holds the template strings, "args" the declared values that may fill them; both
    // keys are required.
    r.required("arguments", tool.arguments);
    r.required("args", tool.args);
    r.required("reversible", tool.reversible);
    r.required("artifact", tool.artifact);
    r.optional("workingDirectory", tool.workingDirectory);
    r.optional("timeout", tool.timeout);
    if (!r.ok())
        return std::nullopt;
    return tool;
}

QJsonObject Tool::toJson() const
{
    QJsonArray argList;
    for (const Arg& arg : args)
        argList.append(arg.toJson());
    QJsonObject json { { QStringLiteral("name"), name }, { QStringLiteral("description"), description },
        { QStringLiteral("executable"), executable },
        { QStringLiteral("arguments"), QJsonArray::fromStringList(arguments) },
        { QStringLiteral("args"), argList }, { QStringLiteral("reversible"), reversible },
        { QStringLiteral("artifact"), artifact } };
    // An absent option gets no key instead of a default, so a tool without a kind is still without
    // one when read back.
    if (kind)
        json.insert(QStringLiteral("kind"), *kind);
    if (workingDirectory)
        json.insert(QStringLiteral("workingDirectory"), *workingDirectory);
    if (timeout)
        json.insert(QStringLiteral("timeout"), *timeout);
    return json;
}

QJsonObject Tool::manifestElement() const
{
    QJsonArray argList;
    for (const Arg& arg : args)
        argList.append(arg.toJson());
    // Here an absent kind is spelled out: no kind gives "program", while "browser" stays
    // "browser".
    return QJsonObject { { QStringLiteral("name"), name }, { QStringLiteral("description"), description },
        { QStringLiteral("reversible"), reversible }, { QStringLiteral("artifact"), artifact },
        { QStringLiteral("kind"), kind.value_or(QStringLiteral("program")) },
        { QStringLiteral("args"), argList } };
}

} // namespace wexa
