#include "client/workspace_stream.h"

#include <QHash>
#include <QList>

namespace wexa {

namespace {

// A section of the document being merged. Its body is its lines joined with
// "\n", which is the very text between its heading line and the next one, so
// every piece stays a view of current or incoming and nothing is copied
// until the result is built.
struct Section {
    QStringView heading;
    QStringView body;
};

bool isHorizontalSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QStringView trimmedHorizontally(QStringView text)
{
    while (!text.isEmpty() && isHorizontalSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isHorizontalSpace(text.back()))
        text.chop(1);
    return text;
}

// The text from one position to another, empty when the range is empty.
QStringView between(QStringView text, qsizetype from, qsizetype to)
{
    return from < to ? text.sliced(from, to - from) : QStringView();
}

struct Outline {
    QStringView preamble;
    QList<Section> sections;
};

// Splits the document at its second-level heading lines ("## " at the very
// start of a line).
Outline outline(QStringView document)
{
    Outline result;
    bool inSection = false;
    qsizetype bodyStart = 0;
    qsizetype lineStart = 0;
    while (lineStart <= document.size()) {
        qsizetype lineEnd = document.indexOf(QLatin1Char('\n'), lineStart);
        if (lineEnd < 0)
            lineEnd = document.size();
        const QStringView line = document.sliced(lineStart, lineEnd - lineStart);
        if (line.startsWith(u"## ")) {
            // The text before the heading line, without the "\n" that ends it.
            const QStringView before = between(document, bodyStart, lineStart - 1);
            if (inSection)
                result.sections.last().body = before;
            else
                result.preamble = before;
            result.sections.append(Section { trimmedHorizontally(line.sliced(3)), {} });
            inSection = true;
            bodyStart = lineEnd + 1;
        }
        lineStart = lineEnd + 1;
    }
    const QStringView rest = between(document, bodyStart, document.size());
    if (inSection)
        result.sections.last().body = rest;
    else
        result.preamble = rest;
    return result;
}

QStringView chunkTitle(QStringView titleLine)
{
    if (titleLine.startsWith(u"##")) {
        titleLine = titleLine.sliced(2);
        while (!titleLine.isEmpty() && titleLine.front().isSpace())
            titleLine = titleLine.sliced(1);
    }
    return trimmedHorizontally(titleLine);
}

} // namespace

QString WorkspaceStream::apply(const QString& current, const QString& incoming)
{
    const QStringView update = QStringView(incoming).trimmed();
    if (update.isEmpty() || update.startsWith(u"UNCHANGED"))
        return current;
    if (!update.contains(kSectionMarker))
        return update.toString();

    Outline document = outline(current);
    QHash<QStringView, qsizetype> byHeading; // the first section of each heading
    byHeading.reserve(document.sections.size());
    for (qsizetype i = 0; i < document.sections.size(); ++i) {
        if (!byHeading.contains(document.sections[i].heading))
            byHeading.insert(document.sections[i].heading, i);
    }

    for (QStringView chunk : update.tokenize(kSectionMarker)) {
        chunk = chunk.trimmed();
        if (chunk.isEmpty())
            continue;
        const qsizetype newline = chunk.indexOf(QLatin1Char('\n'));
        const QStringView title = chunkTitle(newline < 0 ? chunk : chunk.first(newline));
        const QStringView body = newline < 0 ? QStringView() : chunk.sliced(newline + 1);
        if (const auto found = byHeading.constFind(title); found != byHeading.cend()) {
            document.sections[*found].body = body;
        } else {
            byHeading.insert(title, document.sections.size());
            document.sections.append(Section { title, body });
        }
    }

    qsizetype size = document.preamble.size() + 1;
    for (const Section& section : std::as_const(document.sections))
        size += section.heading.size() + section.body.size() + 5;
    QString result;
    result.reserve(size);
    result.append(document.preamble);
    result.append(QLatin1Char('\n'));
    for (qsizetype i = 0; i < document.sections.size(); ++i) {
        if (i > 0)
            result.append(QLatin1Char('\n'));
        result.append(u"## ");
        result.append(document.sections[i].heading);
        result.append(QLatin1Char('\n'));
        result.append(document.sections[i].body);
    }
    return std::move(result).trimmed();
}

} // namespace wexa
