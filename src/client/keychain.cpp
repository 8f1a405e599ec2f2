#include "client/keychain.h"

#include <QtCore/QStringDecoder>

namespace wexa {

std::optional<QString> Keychain::decodeText(const QByteArray& bytes)
{
    // Stateless: a multi-byte sequence cut short at the end is an error
    // rather than state kept for more input that never comes.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace wexa
