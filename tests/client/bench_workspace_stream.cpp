// Measures the client's side of a streamed workspace turn: reading the reply
// line by line with its callbacks, and merging the final document part. The
// stand-in streams document parts of 256 KB, 512 KB and 1 MB in 64-byte
// lines, once as a whole document and once as section updates against a base
// document of the same size. Build in Release for meaningful figures.

#include "signed_in_service.h"

#include "client/workspace_stream.h"
#include "client/workspaces_client.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace wexa;
using namespace wexa::fake;

namespace {

constexpr qsizetype kLine = 64; // bytes, line break included
constexpr qsizetype kLinesPerSection = 16;

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray line(const char* kind, qsizetype number)
{
    QByteArray text = QByteArray(kind) + ' ' + QByteArray::number(number) + ' ';
    text += QByteArray(kLine - 1 - text.size(), 'x');
    return text + '\n';
}

// A document of sections "## Section n", each a heading and body lines.
QByteArray sectionedDocument(qsizetype bytes, const char* bodyWord)
{
    QByteArray document;
    for (qsizetype section = 0; document.size() < bytes; ++section) {
        document += "## Section " + QByteArray::number(section) + '\n';
        for (qsizetype i = 1; i < kLinesPerSection && document.size() < bytes; ++i)
            document += line(bodyWord, section * kLinesPerSection + i);
    }
    return document;
}

// The same sections, each as an update after a section marker.
QByteArray sectionUpdates(qsizetype bytes)
{
    QByteArray part;
    for (qsizetype section = 0; part.size() < bytes; ++section) {
        part += "@@@SECTION@@@\n## Section " + QByteArray::number(section) + '\n';
        for (qsizetype i = 1; i < kLinesPerSection && part.size() < bytes; ++i)
            part += line("updated", section * kLinesPerSection + i);
    }
    return part;
}

QByteArray wholeDocument(qsizetype bytes)
{
    QByteArray document = "# A long document\n";
    for (qsizetype i = 0; document.size() < bytes; ++i)
        document += line("line", i);
    return document;
}

// Cut where the lines are not: every piece ends inside a line.
QList<QByteArray> pieces(const QByteArray& body)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < body.size(); at += 4000)
        chunks.append(body.mid(at, 4000));
    return chunks;
}

struct Reading {
    double cpuMs = 0;
    qsizetype lines = 0;
    qsizetype finalDocumentSize = 0;
};

Reading readTurn(test::SignedInService& service, const QByteArray& part)
{
    FakeReply reply;
    reply.headers = { { "Content-Type", "text/plain; charset=utf-8" } };
    reply.chunks = pieces("Here is the document you asked for.\n\n@@@WEXA_DOCUMENT@@@\n" + part);
    service.server.script("POST", QStringLiteral("/api/workspaces/bench/message"), reply);

    Reading reading;
    double started = -1;
    auto first = [&] {
        if (started < 0)
            started = threadCpuMs();
    };
    // The callbacks look at the texts and keep nothing, as a view that
    // renders them would.
    auto onReply = [&](QString text) {
        first();
        ++reading.lines;
        Q_UNUSED(text.size());
    };
    auto onDocument = [&](QString text) {
        first();
        reading.finalDocumentSize = text.size();
    };
    const auto result = test::waitFor(
        WorkspacesClient(service.session)
            .workspaceTurn(QStringLiteral("bench"), QStringLiteral("Go"), onReply, onDocument));
    reading.cpuMs = threadCpuMs() - started;
    if (!result.ok())
        qFatal("the turn failed: %s", qPrintable(result.error().text()));
    return reading;
}

double applyMs(const QString& current, const QString& incoming, QString* merged)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        const double start = threadCpuMs();
        *merged = WorkspaceStream::apply(current, incoming);
        best = std::min(best, threadCpuMs() - start);
    }
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    test::SignedInService service;
    service.server.clearRequests();

    const QList<qsizetype> sizes { 256 * 1024, 512 * 1024, 1024 * 1024 };
    std::printf(
        "%-9s %8s %8s %14s %10s %12s\n", "part", "size", "lines", "read CPU ms", "x prev", "apply ms");
    for (const bool sections : { false, true }) {
        double previous = 0;
        for (const qsizetype size : sizes) {
            const QByteArray part = sections ? sectionUpdates(size) : wholeDocument(size);
            const QString base = sections ? QString::fromUtf8(sectionedDocument(size, "old")) : QString();

            // Warm up once, then take the best of five readings.
            readTurn(service, part);
            Reading best;
            best.cpuMs = 1e9;
            for (int round = 0; round < 5; ++round) {
                const Reading reading = readTurn(service, part);
                if (reading.cpuMs < best.cpuMs)
                    best = reading;
            }
            if (best.finalDocumentSize != part.size() + 1)
                qFatal("the document part came out at %lld characters", qlonglong(best.finalDocumentSize));

            QString merged;
            const double apply = applyMs(base, QStringLiteral("\n") + QString::fromUtf8(part), &merged);
            if (sections && !merged.contains(QStringLiteral("updated 1 ")))
                qFatal("the sections were not merged");

            std::printf("%-9s %7lldK %8lld %14.1f %10s %12.2f\n", sections ? "sections" : "whole",
                qlonglong(size / 1024), qlonglong(best.lines), best.cpuMs,
                previous > 0 ? qPrintable(QString::number(best.cpuMs / previous, 'f', 2)) : "-", apply);
            previous = best.cpuMs;
            service.server.clearRequests();
        }
    }
    return 0;
}
