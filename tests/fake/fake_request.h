#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace wexa::fake {

// One part of a multipart/form-data body.
struct FakePart {
    QByteArray name;
    std::optional<QByteArray> fileName;
    QByteArray contentType; // empty when the part named none
    QByteArray data;
};

// One request as the stand-in received it.
struct FakeRequest {
    QByteArray method;
    QString path; // decoded path, without the query
    QByteArray target; // the raw request target, query included
    QList<QPair<QString, QString>> query; // decoded query items, in order
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray& name) const;
    QString queryValue(const QString& name) const;
    bool hasQueryItem(const QString& name) const;
    // The body read as a JSON object (empty when it is not one).
    QJsonObject json() const;
    // The body read as an application/x-www-form-urlencoded form ("+" is a space).
    QList<QPair<QString, QString>> form() const;
    QString formValue(const QString& name) const;
    // The parts of a multipart/form-data body, in order; empty when the body
    // is not one or does not follow the format exactly.
    QList<FakePart> parts() const;
    // The token of an "Authorization: Bearer <token>" header, or empty.
    QString bearerToken() const;
};

} // namespace wexa::fake
