#pragma once

#include <QList>
#include <QStringView>

namespace wexa {

// A Markdown document as the page shows it: a list of sections, cut before
// every line that starts with "## " (the workspace merge's section headings).
// The first section is the text before the first such line (empty when the
// document starts with one); joined with "\n", the sections give the
// document back.
class DocumentSections {
public:
    // One item of the change from the sections shown to the next: `count`
    // sections kept from the shown ones, from `from` on, or (count 0) a
    // section to render, `text`.
    struct Item {
        qsizetype from = 0;
        qsizetype count = 0;
        QStringView text;
    };

    static QList<QStringView> split(QStringView document);

    // The items that make `next` from `shown`: a section of `next` equal to
    // one of `shown` is kept (each shown section at most once), in runs of
    // consecutive sections; every other section is sent as its text.
    static QList<Item> change(const QList<QStringView>& shown, const QList<QStringView>& next);
};

} // namespace wexa
