/*
 * Keeps the declared tools in one JSON file that is read and written as a whole. Nothing is
 * cached: manifest() and remove() start from a fresh read(), and remove() saves through write().
 */
#include "agent/tools.h"

#include "agent/agent_folder.h"
#include "client/json_decode.h"

#include <QJsonDocument>

namespace wexa {

QString Tools::store() { return AgentFolder::file(QStringLiteral("tools.json")); }

std::optional<QList<Tool>> Tools::decodeList(const QByteArray& bytes)
{
    return decodeJson<QList<Tool>>(bytes);
}

std::optional<QList<Tool>> Tools::decodeDescription(const QByteArray& bytes)
{
    // The list form is tried first; a single tool object fails it and comes back as a list of one.
    if (std::optional<QList<Tool>> list = decodeList(bytes))
        return list;
    if (std::optional<Tool> tool = decodeJson<Tool>(bytes))
        return QList<Tool> { std::move(*tool) };
    return std::nullopt;
}

QList<Tool> Tools::read()
{
    const std::optional<QByteArray> bytes = ListFile(store()).read();
    if (!bytes)
        return {};
    // One entry that does not decode empties the whole result, not just its own place.
    return decodeList(*bytes).value_or(QList<Tool> {});
}

QJsonArray Tools::manifest()
{
    QJsonArray elements;
    for (const Tool& tool : read())
        elements.append(tool.manifestElement());
    return elements;
}

ListWrite Tools::write(const QList<Tool>& tools)
{
    QJsonArray list;
    for (const Tool& tool : tools)
        list.append(tool.toJson());
    // The check accepts only bytes that decode as a complete tool list.
    return ListFile(store()).replace(QJsonDocument(list).toJson(QJsonDocument::Indented),
        [](const QByteArray& bytes) { return decodeList(bytes).has_value(); });
}

ListWrite Tools::remove(const QString& name)
{
    QList<Tool> tools = read();
    tools.removeIf([&](const Tool& tool) { return tool.name == name; });
    return write(tools);
}

} // namespace wexa
