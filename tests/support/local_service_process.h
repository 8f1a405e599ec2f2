#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <optional>

namespace wexa::test {

// Starts the local stand-in service (program) with its demo data, telling
// it to write its port into folder, and gives its base address; nothing when
// it has not said its port within deadlineMs.
inline std::optional<QString> startLocalService(
    QProcess& service, const QString& program, const QDir& folder, int deadlineMs)
{
    const QString portFile = folder.filePath(QStringLiteral("port"));
    service.start(program,
        { QStringLiteral("--demo"), QStringLiteral("--api-key"), QStringLiteral("e2e-key"),
            QStringLiteral("--port-file"), portFile });
    if (!QTest::qWaitFor([&portFile] { return QFile::exists(portFile); }, deadlineMs))
        return std::nullopt;
    QFile port(portFile);
    if (!port.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port.readAll());
}

} // namespace wexa::test
