#pragma once

#include <QByteArray>
#include <QString>

namespace wexa {

// A multipart/form-data body, built part by part:
//   --<boundary> CRLF  Content-Disposition: form-data; name="<name>"[; filename="<file>"] CRLF
//   [Content-Type: <type> CRLF]  CRLF  <bytes> CRLF
// and closed with  --<boundary>-- CRLF.
class MultipartForm {
public:
    // "wexa-" and a new random UUID in upper case: 41 characters.
    static QByteArray newBoundary();

    explicit MultipartForm(QByteArray boundary = newBoundary());

    const QByteArray& boundary() const { return m_boundary; }
    QByteArray contentType() const { return "multipart/form-data; boundary=" + m_boundary; }

    void addText(const QByteArray& name, const QString& value);
    // A file name's double quotes and line breaks would end its header early:
    // they are replaced.
    void addFile(
        const QByteArray& name, const QString& fileName, const QByteArray& type, const QByteArray& bytes);
    // The finished body; the form takes no parts after it.
    QByteArray finish();

private:
    void beginPart(const QByteArray& name);

    QByteArray m_boundary;
    QByteArray m_body;
};

} // namespace wexa
