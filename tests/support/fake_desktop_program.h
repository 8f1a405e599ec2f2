#pragma once

// Stand-ins for the desktop's opening programs (xdg-open, gio) on a PATH of
// their own: each notes its arguments, takes the time it is given, and exits
// with the status it is given. The PATH holds nothing else while this lives.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace wexa::test {

class FakeDesktopProgram {
public:
    FakeDesktopProgram()
        : m_path(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(m_dir.path()));
    }
    ~FakeDesktopProgram() { qputenv("PATH", m_path); }

    FakeDesktopProgram(const FakeDesktopProgram&) = delete;
    FakeDesktopProgram& operator=(const FakeDesktopProgram&) = delete;

    // Puts a program of that name on the PATH.
    void add(const QString& name, int exitStatus, std::chrono::milliseconds runFor = {})
    {
        QFile script(m_dir.filePath(name));
        script.open(QIODevice::WriteOnly);
        const QByteArray log = QFile::encodeName(m_dir.filePath(QStringLiteral("runs")));
        const QByteArray ends = QFile::encodeName(m_dir.filePath(QStringLiteral("ends")));
        script.write("#!/bin/sh\n"
                     "{ printf 'run %s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '"
            + log + "'\n/bin/sleep " + QByteArray::number(double(runFor.count()) / 1000.0)
            + "\nprintf 'end\\n' >> '" + ends + "'\nexit " + QByteArray::number(exitStatus) + "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The arguments of every run so far, in order.
    QList<QStringList> runs() const
    {
        QFile file(m_dir.filePath(QStringLiteral("runs")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QStringList> runs;
        qsizetype left = 0;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (left > 0) {
                runs.last().append(line);
                --left;
            } else if (line.startsWith(QLatin1String("run "))) {
                runs.append(QStringList());
                left = line.mid(4).toInt();
            }
        }
        return runs;
    }

    // How many runs have ended.
    int ended() const
    {
        QFile file(m_dir.filePath(QStringLiteral("ends")));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace wexa::test
