#pragma once

#include "web/document_sections.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace wexa {

// The scripts that take the document page from the sections it shows to a
// new document, made one at a time. A change whose texts are short goes in
// one script: render(text) for a document of one section, else update() with
// the sections kept and the texts of the others. A longer change sends its
// texts ahead in stage() scripts of about kPiece characters each (a long
// text cut into pieces) and ends with the update() that puts the document
// together from the sections kept and the pieces staged. Run each script in
// its own pass of the event loop: then neither making a script nor handing
// it to the page holds the thread for long, however long the document.
// The last script sets the scale before it renders (the page estimates the
// height of what waits to be rendered at the scale), and gives the page the
// document's number, by which the page says it drew it. Every script returns
// "" when it ran, or the error the page threw.
class DocumentHandover {
public:
    static constexpr qsizetype kPiece = 64 * 1024;

    // `shown`: the sections the page shows (read here only), or none when
    // they are not known, which sends every section as text. `number`: the
    // document's number for the page, higher than any given before.
    DocumentHandover(QString markdown, const QList<QStringView>& shown, double scale, int number);

    // The new document's sections (views into its text, which the caller
    // keeps alive by keeping a copy of it).
    const QList<QStringView>& sections() const { return m_sections; }
    // Whether the script last made was the last one: the one that shows the
    // document.
    bool atEnd() const { return m_done; }
    QString next();

    // The one script that shows markdown at scale: setScale(S);
    // render(J[0], number); with the text as a JSON string inside an array.
    static QString renderScript(const QString& markdown, double scale, int number);

private:
    QString stageScript();
    QString finalScript() const;

    QString m_markdown;
    QList<QStringView> m_sections;
    QList<DocumentSections::Item> m_items; // for one section: its whole text
    qsizetype m_shown; // sections the page shows, -1 when unknown
    double m_scale;
    int m_number;
    bool m_inPieces = false;
    bool m_done = false;
    QList<int> m_pieces; // per item, the pieces of its text staged
    qsizetype m_item = 0; // the next text to stage, and how much of it went
    qsizetype m_offset = 0;
    qsizetype m_unstaged = 0; // characters of the texts still to stage
};

} // namespace wexa
