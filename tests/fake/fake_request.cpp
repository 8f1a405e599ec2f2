/*
 * Reads values out of the raw bytes and header list of a stored request. Each call works on those
 * fields afresh and caches nothing, so a changed body or header shows in the next call. formValue
 * searches what form decodes, while parts and bearerToken start from header; a value that is
 * absent comes back empty.
 */
#include "fake_request.h"

#include <QJsonDocument>
#include <QUrl>

namespace wexa::fake {

// When a header is repeated, the first one wins. A header sent with an empty value looks the same
// as a missing one here; hasHeader tells them apart.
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
        // Plus signs become spaces before the percent-decoding, so an encoded plus survives:
        // "a%2Bb+c" gives "a+b c".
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

QList<FakePart> FakeRequest::parts() const
{
    const QByteArray type = header("Content-Type");
    const QByteArray marker = "multipart/form-data; boundary=";
    if (!type.startsWith(marker))
        return {};
    // The boundary is all that follows the marker, taken literally, so a quoted boundary does not
    // match the body and gives no parts.
    const QByteArray delimiter = "--" + type.mid(marker.size());
    const QByteArray closing = delimiter + "--\r\n";
    if (!body.startsWith(delimiter + "\r\n") || !body.endsWith(closing))
        return {};

    QList<FakePart> parts;
    qsizetype at = delimiter.size() + 2;
    const qsizetype end = body.size() - closing.size();
    while (at < end) {
        // The line break before a delimiter belongs to the delimiter, so data that ends in its own
        // newline keeps it.
        const qsizetype next = body.indexOf("\r\n" + delimiter, at);
        if (next < 0)
            return {};
        const QByteArray part = body.mid(at, next - at);
        const qsizetype blank = part.indexOf("\r\n\r\n");
        if (blank < 0)
            return {};
        FakePart parsed;
        parsed.data = part.mid(blank + 4);
        for (const QByteArray& line : part.left(blank).split('\n')) {
            const QByteArray text = line.trimmed();
            if (text.startsWith("Content-Type: ")) {
                parsed.contentType = text.mid(14);
            } else if (text.startsWith("Content-Disposition: form-data; name=\"")) {
                const QByteArray rest = text.mid(38);
                const qsizetype quote = rest.indexOf('"');
                parsed.name = rest.left(quote);
                const QByteArray fileMarker = "; filename=\"";
                // For a"; filename="b.txt" the name is a and the file name b.txt; without this
                // marker fileName stays unset.
                if (rest.mid(quote + 1).startsWith(fileMarker))
                    parsed.fileName = rest.mid(quote + 1 + fileMarker.size()).chopped(1);
            }
        }
        parts.append(parsed);
        // Skips the line break, the delimiter and the two bytes after it. After the last part
        // those two are the closing dashes, which puts the position past end and stops the loop.
        at = next + 2 + delimiter.size() + 2;
    }
    return parts;
}

QString FakeRequest::bearerToken() const
{
    const QByteArray authorization = header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(authorization.mid(7));
}

} // namespace wexa::fake
