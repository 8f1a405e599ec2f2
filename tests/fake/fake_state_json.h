#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// How the stand-in's areas write what they keep into the state file and read
// it back: lists of records as arrays, bytes as base64 text. What is missing
// or of another type reads as empty.
namespace wexa::fake::state_json {

QJsonArray array(const QList<QJsonObject>& objects);
QList<QJsonObject> objects(const QJsonValue& array);

QString text(const QByteArray& bytes);
QByteArray bytes(const QJsonValue& text);

} // namespace wexa::fake::state_json
