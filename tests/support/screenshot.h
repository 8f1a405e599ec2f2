#pragma once

#include <QDir>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace wexa::test {

// Saves what the widget shows, once it has settled, as folder/name (a PNG
// file) and prints the path, for the picture programs a person looks at.
inline void save(QWidget* widget, const QString& folder, const QString& name)
{
    QTest::qWait(300);
    const QString path = QDir(folder).filePath(name);
    widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace wexa::test
