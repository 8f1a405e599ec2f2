#include "fake_request.h"

#include <QJsonDocument>
#include <QUrl>

namespace wexa::fake {

QByteArray FakeRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString FakeRequest::queryValue(const QString& name) const
{
    for (const auto& [key, value] : query) {
        if (key == name)
            return value;
    }
    return {};
}

bool FakeRequest::hasQueryItem(const QString& name) const
{
    for (const auto& item : query) {
        if (item.first == name)
            return true;
    }
    return false;
}

QJsonObject FakeRequest::json() const { return QJsonDocument::fromJson(body).object(); }

QList<QPair<QString, QString>> FakeRequest::form() const
{
    QList<QPair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        auto decode = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        fields.append({ decode(pair.left(equals)), equals < 0 ? QString() : decode(pair.mid(equals + 1)) });
    }
    return fields;
}

QString FakeRequest::formValue(const QString& name) const
{
    for (const auto& [key, value] : form()) {
        if (key == name)
            return value;
    }
    return {};
}

QString FakeRequest::bearerToken() const
{
    const QByteArray authorization = header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(authorization.mid(7));
}

} // namespace wexa::fake
