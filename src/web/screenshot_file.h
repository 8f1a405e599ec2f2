#pragma once

#include <QDateTime>
#include <QString>

namespace wexa {

// The name of a page's screenshot: the page's host, a hyphen, the time in
// UTC to the second ("2025-03-04T09-15-02Z"), then the milliseconds and a
// number that grows with every screenshot of the process, so two reads of
// one host in the same second keep both pictures. A host too long for a
// file name is shortened; the time and number are kept whole.
class ScreenshotFile {
public:
    // host: "page" stands in for an empty one.
    static QString name(const QString& host, const QDateTime& time, quint64 serial);
};

} // namespace wexa
