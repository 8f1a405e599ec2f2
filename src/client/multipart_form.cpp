/*
 * Builds a form body in one growing buffer: each add call opens a part through beginPart and
 * completes it, and finish writes the closing delimiter and moves the buffer out.
 */
#include "client/multipart_form.h"

#include <QUuid>

namespace wexa {

QByteArray MultipartForm::newBoundary()
{
    return "wexa-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper();
}

MultipartForm::MultipartForm(QByteArray boundary)
    : m_boundary(std::move(boundary))
{
}

// Leaves the Content-Disposition line open, without its CRLF, so that addFile can still append the
// file name to it; addText ends it at once.
void MultipartForm::beginPart(const QByteArray& name)
{
    m_body += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + name + '"';
}

void MultipartForm::addText(const QByteArray& name, const QString& value)
{
    beginPart(name);
    m_body += "\r\n\r\n" + value.toUtf8() + "\r\n";
}

void MultipartForm::addFile(
    const QByteArray& name, const QString& fileName, const QByteArray& type, const QByteArray& bytes)
{
    QByteArray safeName = fileName.toUtf8();
    safeName.replace('"', '\'').replace('\r', ' ').replace('\n', ' ');
    beginPart(name);
    m_body += "; filename=\"" + safeName + "\"\r\nContent-Type: " + type + "\r\n\r\n" + bytes + "\r\n";
}

QByteArray MultipartForm::finish()
{
    m_body += "--" + m_boundary + "--\r\n";
    return std::exchange(m_body, {});
}

} // namespace wexa
