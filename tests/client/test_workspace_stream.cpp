/*
 * Checks the document that WorkspaceStream::apply gives for a current text and an incoming one.
 * White space or a leading UNCHANGED keeps the current text, text without a section marker
 * replaces it whole, and text with markers is cut at them into chunks that replace or add
 * second-level sections by title. The table rows pin these rules one at a time; the replay test
 * then runs a growing text against one fixed base, as a stream does. apply gets everything through
 * its arguments, so the cases share no state.
 */
#include "client/workspace_stream.h"

#include <QTest>

using wexa::WorkspaceStream;

class TestWorkspaceStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void merges_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("expected");

        // The blank lines at both ends show that a kept document comes back untouched: a trimmed
        // result would fail the rows that expect it.
        const QString padded = QStringLiteral("\n\n# Notes\n\nKeep this.\n\n");
        const QString titled = QStringLiteral("# Title\n\nIntro\n\n## A\nBody A\n\n## B\nBody B");

        QTest::newRow("white space only keeps the document as given")
            << padded << QStringLiteral(" \n\t\n") << padded;
        QTest::newRow("nothing keeps the document") << padded << QString() << padded;
        QTest::newRow("UNCHANGED keeps the document") << padded << QStringLiteral("UNCHANGED") << padded;
        QTest::newRow("UNCHANGED with more after it")
            << padded << QStringLiteral("\n  UNCHANGED \u2014 nothing to add\n## A\n") << padded;
        QTest::newRow("Unchanged in other letters replaces")
            << padded << QStringLiteral("Unchanged") << QStringLiteral("Unchanged");
        QTest::newRow("unchanged in small letters replaces")
            << padded << QStringLiteral("unchanged\n") << QStringLiteral("unchanged");
        QTest::newRow("no section marker replaces, trimmed")
            << titled << QStringLiteral("\n\n# New\n\nAll new.\n\n") << QStringLiteral("# New\n\nAll new.");

        QTest::newRow("a section replaces the one of its title")
            << titled << QStringLiteral("@@@SECTION@@@\n## B\nNew B")
            << QStringLiteral("# Title\n\nIntro\n\n## A\nBody A\n\n## B\nNew B");
        QTest::newRow("a new title is added on the line after the last section")
            << titled << QStringLiteral("@@@SECTION@@@\n## C\nNew C")
            << QStringLiteral("# Title\n\nIntro\n\n## A\nBody A\n\n## B\nBody B\n## C\nNew C");
        // The blank line after "Body A" is part of the old body and goes with it. The new body is
        // trimmed, so a single line break is left before "## B".
        QTest::newRow("a replaced section loses the blank line after it")
            << titled << QStringLiteral("@@@SECTION@@@\n## A\nNew A\n\n")
            << QStringLiteral("# Title\n\nIntro\n\n## A\nNew A\n## B\nBody B");
        QTest::newRow("titles match in their letter case only")
            << titled << QStringLiteral("@@@SECTION@@@\n## a\nsmall")
            << QStringLiteral("# Title\n\nIntro\n\n## A\nBody A\n\n## B\nBody B\n## a\nsmall");
        QTest::newRow("a document without sections gains one after a line break")
            << QStringLiteral("Just notes.") << QStringLiteral("@@@SECTION@@@\n## New\nBody")
            << QStringLiteral("Just notes.\n## New\nBody");
        QTest::newRow("an empty document gets the sections alone")
            << QString() << QStringLiteral("@@@SECTION@@@\n## One\nFirst\n@@@SECTION@@@\n## Two\nSecond")
            << QStringLiteral("## One\nFirst\n## Two\nSecond");
        // The leading chunk's first line is taken as its title and gets "## " in front. It matches
        // nothing, so it goes to the end, while A, though later in the incoming text, keeps its
        // place.
        QTest::newRow("text before the first marker is a section of its own")
            << QStringLiteral("## A\nOld")
            << QStringLiteral("I've updated it.\nSee below.\n@@@SECTION@@@\n## A\nNew")
            << QStringLiteral("## A\nNew\n## I've updated it.\nSee below.");
        // Two number signs are taken off as the mark, which leaves "# Deep" as the title; written
        // back with "## " it becomes "## # Deep".
        QTest::newRow("a third-level title keeps one number sign")
            << QStringLiteral("Doc") << QStringLiteral("@@@SECTION@@@\n### Deep\nBody")
            << QStringLiteral("Doc\n## # Deep\nBody");
        QTest::newRow("a title line alone gives an empty body, last") << QStringLiteral(
            "## A\nx") << QStringLiteral("@@@SECTION@@@\n## B") << QStringLiteral("## A\nx\n## B");
        // Heading, line break, empty body, line break: that is where the blank line before "## C"
        // comes from. In the row above, the section is last and the end is trimmed, so none is
        // left.
        QTest::newRow("a title line alone gives an empty body, not last") << QStringLiteral(
            "## A\nx\n## C\ny") << QStringLiteral("@@@SECTION@@@\n## A") << QStringLiteral("## A\n\n## C\ny");
        QTest::newRow("of two sections with one title the first is replaced")
            << QStringLiteral("## A\n1\n## A\n2") << QStringLiteral("@@@SECTION@@@\n## A\nnew")
            << QStringLiteral("## A\nnew\n## A\n2");
        // Chunks are applied in order to the sections as they stand by then, so the second finds
        // the one that the first added.
        QTest::newRow("two chunks of one new title add one section")
            << QStringLiteral("## A\n1")
            << QStringLiteral("@@@SECTION@@@\n## N\nfirst\n@@@SECTION@@@\n## N\nsecond")
            << QStringLiteral("## A\n1\n## N\nsecond");
        QTest::newRow("a partial chunk shows the body so far")
            << QStringLiteral("## A\nold\n## B\nkeep")
            << QStringLiteral("@@@SECTION@@@\n## A\nnew line one\nnew li")
            << QStringLiteral("## A\nnew line one\nnew li\n## B\nkeep");
        // A chunk's title is read more loosely than a document's heading: "##A" and " B " both
        // count here, while "##Not" in a document stays plain text.
        QTest::newRow("a title with or without its mark matches")
            << QStringLiteral("## A\n1\n## B\n2")
            << QStringLiteral("@@@SECTION@@@##A\none@@@SECTION@@@ B \ntwo")
            << QStringLiteral("## A\none\n## B\ntwo");
        QTest::newRow("heading text is trimmed of tabs and spaces")
            << QStringLiteral("## A \t\nold") << QStringLiteral("@@@SECTION@@@\n## A\nnew")
            << QStringLiteral("## A\nnew");
        QTest::newRow("lines that are not second-level headings stay in the text")
            << QStringLiteral("##Not\n ## Indented\n### Deeper\n## A\nx")
            << QStringLiteral("@@@SECTION@@@\n## A\ny")
            << QStringLiteral("##Not\n ## Indented\n### Deeper\n## A\ny");
        QTest::newRow("blank lines inside a chunk's body stay")
            << QStringLiteral("## A\nx") << QStringLiteral("@@@SECTION@@@\n## A\none\n\n\ntwo\n")
            << QStringLiteral("## A\none\n\n\ntwo");
        // A marker is enough to have the text rebuilt from its sections and trimmed, even if no
        // chunk holds anything; the rows that keep the document return it untrimmed.
        QTest::newRow("only empty chunks leave the sections, trimmed")
            << QStringLiteral("\n## A\nx\n\n") << QStringLiteral("@@@SECTION@@@\n\n@@@SECTION@@@")
            << QStringLiteral("## A\nx");
        QTest::newRow("unchanged sections keep their blank lines")
            << QStringLiteral("Intro\n\n## A\na\n\n\n## B\nb\n## C\nc")
            << QStringLiteral("@@@SECTION@@@\n## C\nnew")
            << QStringLiteral("Intro\n\n## A\na\n\n\n## B\nb\n## C\nnew");
    }

    void merges()
    {
        QFETCH(QString, current);
        QFETCH(QString, incoming);
        QFETCH(QString, expected);
        QCOMPARE(WorkspaceStream::apply(current, incoming), expected);
    }

    // The merge runs once per streamed line, each time from the same start:
    // each result is the document as far as the part has come.
    void replaysEveryPrefixOfAStreamedPart()
    {
        const QString base = QStringLiteral("# Plan\n\n## Budget\n1,000\n\n## Dates\nMay");
        const QString part = QStringLiteral("\n@@@SECTION@@@\n## Budget\n1,200\nwith fitting\n");
        // The part ends in a line break, so the split gives a sixth, empty entry. The last pass
        // thus adds a second line break, which the merge trims away.
        const QStringList lines = part.split(QLatin1Char('\n'));
        QStringList shown;
        QString soFar;
        for (const QString& line : lines) {
            soFar += line + QLatin1Char('\n');
            shown << WorkspaceStream::apply(base, soFar);
        }
        QCOMPARE(shown.first(), QStringLiteral("# Plan\n\n## Budget\n1,000\n\n## Dates\nMay"));
        // With "## Budget" read and no body yet, the old "1,000" is already gone and the heading
        // stands over an empty body. One line later "1,200" fills it.
        QCOMPARE(shown.at(2), QStringLiteral("# Plan\n\n## Budget\n\n## Dates\nMay"));
        QCOMPARE(shown.at(3), QStringLiteral("# Plan\n\n## Budget\n1,200\n## Dates\nMay"));
        QCOMPARE(shown.last(), QStringLiteral("# Plan\n\n## Budget\n1,200\nwith fitting\n## Dates\nMay"));
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceStream)
#include "test_workspace_stream.moc"
