/*
 * Calls the filing rules directly with small hand-made folders and documents and compares what
 * they return, with no window and no service. Folder lists are flat, and the tree exists only
 * through parent ids, so the tests cover missing parents and cycles as well as proper nesting.
 * Most cases are tables: a function ending in _data fills the rows, and Qt runs its partner once
 * for each row, fetching the columns by name. Many values are optional, and the tables keep an
 * unset value apart from an empty one where the rules treat them differently.
 */
#include "records/filing_rules.h"

#include <QSet>
#include <QTest>

using namespace wexa;

namespace {

// The name is "F" followed by the id, so folder "a" reads "Fa" in a label and a mix-up of id and
// name would show. Without a parent the folder stands at the top level.
WexaFolder folder(const QString& id, std::optional<QString> parent = std::nullopt)
{
    return WexaFolder { id, QStringLiteral("F") + id, std::move(parent) };
}

QStringList ids(const QList<WexaFolder>& folders)
{
    QStringList ids;
    for (const WexaFolder& folder : folders)
        ids.append(folder.id);
    return ids;
}

// The name serves as the id too, and everything not set here keeps its default. Tests in which the
// id matters overwrite it afterwards.
WexaFiledFile file(const QString& name)
{
    WexaFiledFile file;
    file.id = name;
    file.folderId = QStringLiteral("f");
    file.name = name;
    return file;
}

using Text = std::optional<QString>;

} // namespace

class TestFilingRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void treeChildrenAndCounts()
    {
        // The tree is a over b and d, b over e, and c on its own. As a grandchild of a, e shows
        // whether a rule wrongly reaches deeper than one level.
        const QList<WexaFolder> folders { folder("a"), folder("b", "a"), folder("c"), folder("d", "a"),
            folder("e", "b") };
        QCOMPARE(ids(FilingRules::children(folders, std::nullopt)), QStringList({ "a", "c" }));
        QCOMPARE(ids(FilingRules::children(folders, QStringLiteral("a"))), QStringList({ "b", "d" }));
        QCOMPARE(FilingRules::countIn(folders, QStringLiteral("a")), 2); // direct subfolders only
        QCOMPARE(FilingRules::countIn(folders, QStringLiteral("c")), 0);
        // Every folder's count at once agrees with countIn.
        const QHash<QString, int> counts = FilingRules::subfolderCounts(folders);
        // A folder without subfolders has no entry in the hash, and value() gives 0 for a missing
        // key, so c, d and e still agree with countIn.
        for (const WexaFolder& each : folders)
            QCOMPARE(counts.value(each.id), FilingRules::countIn(folders, each.id));
        QCOMPARE(counts.size(), 2); // a and b hold folders; the others none
    }

    void trail_data()
    {
        // An empty text stands for home here; the test turns it into an unset folder before the
        // call.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("trail");
        QTest::newRow("home") << "" << QStringList {};
        // An id that is not in the list gives the same empty trail as home.
        QTest::newRow("unknown folder") << "zz" << QStringList {};
        QTest::newRow("nested") << "e" << QStringList { "a", "b", "e" };
        // The walk upwards ends at a parent that is not in the list, and what was collected so far
        // is kept: "gone" is missing, so the trail is just "orphan".
        QTest::newRow("missing parent stops") << "orphan" << QStringList { "orphan" };
    }
    void trail()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, trail);
        const QList<WexaFolder> folders { folder("a"), folder("b", "a"), folder("e", "b"),
            folder("orphan", "gone") };
        QCOMPARE(ids(FilingRules::trail(folders, current.isEmpty() ? std::nullopt : Text(current))), trail);
    }

    void trailKeepsTheInnermostTwentyAndEndsACycle()
    {
        // Builds 25 folders, "0" to "24", each inside the one before. From "24" upwards the twenty
        // innermost are "24" down to "5", so the outer five, "0" to "4", fall away.
        QList<WexaFolder> chain { folder("0") };
        for (int i = 1; i < 25; ++i)
            chain.append(folder(QString::number(i), QString::number(i - 1)));
        const QList<WexaFolder> deep = FilingRules::trail(chain, QStringLiteral("24"));
        QCOMPARE(deep.size(), 20);
        QCOMPARE(deep.first().id, QStringLiteral("5"));
        QCOMPARE(deep.last().id, QStringLiteral("24"));

        // Each of the two folders is the other's parent, so a walk that stopped only at the top
        // would never end. The limit of twenty ends it, with the same two folders repeated in the
        // trail.
        const QList<WexaFolder> cycle { folder("x", "y"), folder("y", "x") };
        QCOMPARE(FilingRules::trail(cycle, QStringLiteral("x")).size(), 20);
        const Viewing viewing = FilingRules::viewing(chain, QStringLiteral("24"), {});
        // The label is "Home" followed by twenty folder names, 21 parts in all, which makes 20
        // separators between them.
        QCOMPARE(viewing.label->count(QStringLiteral(" › ")), 20);
        QVERIFY(viewing.label->startsWith(QStringLiteral("Home › F5 › ")));
    }

    void icon_data()
    {
        QTest::addColumn<Text>("type");
        QTest::addColumn<QString>("icon");
        QTest::newRow("none") << Text() << "doc-text";
        QTest::newRow("pdf any case") << Text("Application/PDF") << "doc-richtext";
        // The type matches both image and pdf, and pdf has to win, so the order in which the rule
        // tests them matters.
        QTest::newRow("image and pdf") << Text("image/x-pdf") << "doc-richtext";
        QTest::newRow("image") << Text("image/png") << "photo";
        QTest::newRow("spreadsheet") << Text("application/vnd.oasis.opendocument.spreadsheet")
                                     << "tablecells";
        QTest::newRow("excel") << Text("application/vnd.ms-excel") << "tablecells";
        QTest::newRow("csv") << Text("text/csv") << "tablecells";
        QTest::newRow("text") << Text("text/plain") << "doc-text";
    }
    void icon()
    {
        QFETCH(Text, type);
        QFETCH(QString, icon);
        // The name "x" has no extension, so the content type is all there is to choose an icon by.
        WexaFiledFile document = file("x");
        document.contentType = type;
        QCOMPARE(FilingRules::icon(document), icon);
    }

    void subtitle_data()
    {
        QTest::addColumn<Text>("extractedType");
        // Kept apart from extractedType because a document with no extracted data and one whose
        // extracted data lacks a type are different cases.
        QTest::addColumn<bool>("hasExtracted");
        QTest::addColumn<Text>("docType");
        QTest::addColumn<Text>("from");
        QTest::addColumn<Text>("subject");
        QTest::addColumn<Text>("subtitle");
        // At most two parts are joined. Type and sender fill both places here, so the subject is
        // left out; it appears when one of them is missing.
        QTest::newRow("type, sender, subject")
            << Text() << false << Text("Invoice") << Text("a@x") << Text("Hi") << Text("Invoice · a@x");
        // The two types differ only in their first letter's case, so the result tells which one
        // was used.
        QTest::newRow("extracted type wins")
            << Text("Lease") << true << Text("lease") << Text("a@x") << Text() << Text("Lease · a@x");
        // An empty type is still a set one: it keeps "lease" from being used and is then dropped
        // itself, which leaves room for the subject.
        QTest::newRow("empty extracted type hides the own one")
            << Text("") << true << Text("lease") << Text("a@x") << Text("Hi") << Text("a@x · Hi");
        QTest::newRow("extracted without type")
            << Text() << true << Text("lease") << Text() << Text() << Text("lease");
        QTest::newRow("subject only") << Text() << false << Text() << Text() << Text("Hi") << Text("Hi");
        // Empty parts do not count, and with none left the result is unset, not an empty text.
        QTest::newRow("nothing usable") << Text() << false << Text("") << Text("") << Text() << Text();
    }
    void subtitle()
    {
        QFETCH(Text, extractedType);
        QFETCH(bool, hasExtracted);
        QFETCH(Text, docType);
        QFETCH(Text, from);
        QFETCH(Text, subject);
        QFETCH(Text, subtitle);
        WexaFiledFile document = file("x");
        if (hasExtracted)
            document.extracted = WexaFiledFile::Extracted { extractedType, std::nullopt, std::nullopt };
        document.docType = docType;
        document.from = from;
        document.subject = subject;
        QCOMPARE(FilingRules::subtitle(document), subtitle);
    }

    void versionTag_data()
    {
        QTest::addColumn<std::optional<bool>>("archived");
        QTest::addColumn<std::optional<int>>("version");
        QTest::addColumn<QString>("text"); // empty: no tag
        QTest::addColumn<bool>("muted");
        // A first version that has not been superseded gets no tag, since there is nothing to tell
        // it apart from.
        QTest::newRow("first version") << std::optional<bool>(false) << std::optional<int>(1) << "" << false;
        // An unset archived flag counts as current, the same as false.
        QTest::newRow("current v3") << std::optional<bool>() << std::optional<int>(3) << "current · v3"
                                    << false;
        QTest::newRow("superseded v2")
            << std::optional<bool>(true) << std::optional<int>(2) << "superseded · v2" << true;
        QTest::newRow("superseded alone")
            << std::optional<bool>(true) << std::optional<int>() << "superseded" << true;
    }
    void versionTag()
    {
        QFETCH(std::optional<bool>, archived);
        QFETCH(std::optional<int>, version);
        QFETCH(QString, text);
        QFETCH(bool, muted);
        WexaFiledFile document = file("x");
        document.archived = archived;
        document.version = version;
        const auto tag = FilingRules::versionTag(document);
        // A null QString equals an empty one, so a missing tag matches the empty text in the
        // table. The muted column is then left unchecked.
        QCOMPARE(tag ? tag->text : QString(), text);
        if (tag)
            QCOMPARE(tag->muted, muted);
    }

    void downloadNamesOfVersionsDiffer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<bool>>("archived");
        QTest::addColumn<std::optional<int>>("version");
        QTest::addColumn<QString>("downloaded");
        // A document that is not archived keeps its plain name, whatever its version number.
        QTest::newRow("current") << "Lease.pdf"
                                 << "f-3" << std::optional<bool>() << std::optional<int>(2) << "Lease.pdf";
        QTest::newRow("current, not archived")
            << "Lease.pdf"
            << "f-3" << std::optional<bool>(false) << std::optional<int>(3) << "Lease.pdf";
        // The version and the id go before the extension, so the file still opens as a PDF.
        QTest::newRow("superseded v1")
            << "Lease.pdf"
            << "f-1" << std::optional<bool>(true) << std::optional<int>(1) << "Lease (version 1, f-1).pdf";
        QTest::newRow("superseded without a number")
            << "Lease.pdf"
            << "f-2" << std::optional<bool>(true) << std::optional<int>() << "Lease (older version, f-2).pdf";
        // The folder part, the right-to-left override character and the line break all go before
        // the version is added. Cleaning comes first, so the result equals that of a plain
        // "Lease.pdf".
        QTest::newRow("made safe first")
            << "a/Le\u202Ease\n.pdf"
            << "f-1" << std::optional<bool>(true) << std::optional<int>(1) << "Lease (version 1, f-1).pdf";
        // An empty name becomes "document", and with no extension to keep, the version simply ends
        // the name.
        QTest::newRow("no name") << ""
                                 << "f-4" << std::optional<bool>(true) << std::optional<int>(4)
                                 << "document (version 4, f-4)";
        // An id that would not be safe in a name, or would crowd it out, is
        // shown by its digest.
        QTest::newRow("id with a slash") << "Lease.pdf"
                                         << "../x" << std::optional<bool>(true) << std::optional<int>(1)
                                         << "Lease (version 1, d6b96a97d147daaa).pdf";
        // The 300 characters of the id shrink to a digest of sixteen, the same length as for the
        // short id above.
        QTest::newRow("long id") << "Lease.pdf" << QString(300, QLatin1Char('a')) << std::optional<bool>(true)
                                 << std::optional<int>(1) << "Lease (version 1, 9835fa6bf4e20a9b).pdf";
    }
    void downloadNamesOfVersionsDiffer()
    {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(std::optional<bool>, archived);
        QFETCH(std::optional<int>, version);
        QFETCH(QString, downloaded);
        WexaFiledFile document = file(name);
        document.id = id;
        document.archived = archived;
        document.version = version;
        QCOMPARE(FilingRules::downloadName(document), downloaded);
    }

    // Documents of one folder, with their versions, as the service may list
    // them: opening one never writes over the file of another.
    void noTwoVersionsShareADownloadName_data()
    {
        QTest::addColumn<QList<WexaFiledFile>>("documents");
        const auto version
            = [](const QString& name, const QString& id, bool archived, std::optional<int> number) {
                  WexaFiledFile document = file(name);
                  document.id = id;
                  document.archived = archived;
                  document.version = number;
                  return document;
              };
        // Both older versions have the same name and no number, so the id alone keeps their files
        // apart.
        QTest::newRow("superseded versions without a number")
            << QList<WexaFiledFile> { version("Lease.pdf", "f-3", false, 3),
                   version("Lease.pdf", "f-1", true, {}), version("Lease.pdf", "f-2", true, {}) };
        // The current documents already carry names that look like those of older versions. "Lease
        // (version 1).pdf" stays as it is, while the real first version becomes "Lease (version 1,
        // f-1).pdf"; without the id the two would collide.
        QTest::newRow("a current document named like an older version")
            << QList<WexaFiledFile> { version("Lease.pdf", "f-2", false, 2),
                   version("Lease.pdf", "f-1", true, 1), version("Lease (version 1).pdf", "f-9", false, 1),
                   version("Lease (older version).pdf", "f-10", false, {}) };
    }
    void noTwoVersionsShareADownloadName()
    {
        QFETCH(QList<WexaFiledFile>, documents);
        QSet<QString> names;
        for (const WexaFiledFile& document : std::as_const(documents)) {
            const QString name = FilingRules::downloadName(document);
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
    }

    void countTexts()
    {
        // Zero gives no text at all, not "0 folders".
        QCOMPARE(FilingRules::countText(0), Text());
        QCOMPARE(FilingRules::countText(1), Text("1 folder"));
        QCOMPARE(FilingRules::countText(12), Text("12 folders"));
    }

    void historyToggle()
    {
        WexaFiledFile old = file("old");
        old.archived = true;
        // The arguments are the open folder, whether older versions are showing, and the documents
        // listed. At home the toggle stays away even when both other conditions hold.
        QVERIFY(!FilingRules::historyToggleShown(std::nullopt, true, { old }));
        // While older versions are showing, the toggle must stay even over an empty list, or there
        // would be no way to turn them off again.
        QVERIFY(FilingRules::historyToggleShown(QStringLiteral("f"), true, {}));
        QVERIFY(FilingRules::historyToggleShown(QStringLiteral("f"), false, { file("a"), old }));
        QVERIFY(!FilingRules::historyToggleShown(QStringLiteral("f"), false, { file("a") }));
    }

    void viewingNamesAtMostSixDocuments()
    {
        const QList<WexaFolder> folders { folder("a"), folder("b", "a") };
        // Home has no detail text, whereas an open folder without documents says so.
        QCOMPARE(FilingRules::viewing(folders, std::nullopt, {}),
            (Viewing { "Filing Cabinet", QStringLiteral("Home"), std::nullopt }));
        QCOMPARE(FilingRules::viewing(folders, QStringLiteral("b"), {}),
            (Viewing { "Filing Cabinet", QStringLiteral("Home › Fa › Fb"),
                QStringLiteral("This folder has no documents.") }));
        // The seventh document is left out of the text with no sign that there are more.
        QList<WexaFiledFile> seven;
        for (int i = 1; i <= 7; ++i)
            seven.append(file(QStringLiteral("d%1").arg(i)));
        QCOMPARE(FilingRules::viewing(folders, QStringLiteral("a"), seven).detail,
            Text("Documents here: d1, d2, d3, d4, d5, d6."));
        // An unknown folder has an empty trail, so the label is "Home" alone.
        QCOMPARE(FilingRules::viewing(folders, QStringLiteral("zz"), {}).label, Text("Home"));
    }
};

// No widget is used here, so a QCoreApplication is enough and the tests need no display.
QTEST_GUILESS_MAIN(TestFilingRules)
#include "test_filing_rules.moc"
