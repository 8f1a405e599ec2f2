/*
 * Checks how a tool's description is decoded and encoded, and how the lists of tools and granted
 * folders are kept on disk. Tools and Grants are used through static calls, and what links one
 * call to the next is the file that store() names, so tests can write that file themselves and see
 * what is read back. Those files lie in a folder under XDG_DATA_HOME, which is pointed at a
 * temporary folder once and emptied before each test. Changes return a ListWrite, which tells
 * whether the list was written and whether an unreadable one was kept aside.
 */
#include "agent/grants.h"
#include "agent/tools.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace wexa;

namespace {

// Holds all ten keys a tool can have here, seven required and three optional, and one unknown key
// that decoding has to pass over. The decoding rows each change one key of it.
const char* const kFullTool = R"({
    "kind": "program", "name": "count", "description": "Counts words", "executable": "/usr/bin/wc",
    "arguments": ["-w", "{{file}}"],
    "args": [{"name": "file", "type": "path", "required": true, "description": "The file"}],
    "reversible": true, "artifact": "A number", "workingDirectory": "/tmp", "timeout": 30,
    "extra": "ignored"
})";

QJsonObject fullTool() { return QJsonDocument::fromJson(kFullTool).object(); }

// Gives empty bytes when the file can't be opened, the same as for an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder has to exist already; callers get the path from store(), which makes it. The file is
// closed on return, so the bytes are on disk before the code under test reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Leaves kind, workingDirectory and timeout unset, so the tool carries just the required fields.
Tool namedTool(const QString& name, const QString& description = QStringLiteral("d"))
{
    Tool tool;
    tool.name = name;
    tool.description = description;
    tool.executable = QStringLiteral("/bin/true");
    tool.artifact = QStringLiteral("nothing");
    return tool;
}

// Joins name and description, as in "b:d", so that tools sharing a name can still be told apart.
QStringList names(const QList<Tool>& tools)
{
    QStringList list;
    for (const Tool& tool : tools)
        list.append(tool.name + QLatin1Char(':') + tool.description);
    return list;
}

} // namespace

class TestAgentLists : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataHome;

private Q_SLOTS:
    void initTestCase() { qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path())); }
    // Runs before each test and each data row, and takes away the folder itself, not just its
    // files. The next test relies on that when it checks that the folder isn't there yet.
    void init() { QDir(m_dataHome.path() + QStringLiteral("/Wexa Agent")).removeRecursively(); }

    void supportFolderIsPrivateAndMadeOnFirstUse()
    {
        const QString folder = m_dataHome.path() + QStringLiteral("/Wexa Agent");
        QVERIFY(!QFileInfo::exists(folder));
        // Asking for the path is what creates the folder, so the check that it is missing has to
        // come before this call.
        QCOMPARE(Tools::store(), folder + QStringLiteral("/tools.json"));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(!(QFile::permissions(folder) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther)));
    }

    void toolDecoding_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        QTest::addColumn<bool>("decodes");

        // The seven required keys: a tool lacking any one of them is refused as a whole.
        for (const char* key :
            { "name", "description", "executable", "arguments", "args", "reversible", "artifact" })
            QTest::addRow("without %s", key)
                << QString::fromLatin1(key) << QJsonValue(QJsonValue::Undefined) << false;
        for (const char* key : { "kind", "workingDirectory", "timeout" })
            QTest::addRow("without %s", key)
                << QString::fromLatin1(key) << QJsonValue(QJsonValue::Undefined) << true;
        // A null kind counts as an absent one.
        QTest::newRow("kind null") << "kind" << QJsonValue(QJsonValue::Null) << true;
        // Types are not converted: 1 doesn't stand for true, nor the text "30" for a number below.
        QTest::newRow("reversible as a number") << "reversible" << QJsonValue(1) << false;
        QTest::newRow("an argument template that is a number")
            << "arguments" << QJsonValue(QJsonArray { 1 }) << false;
        QTest::newRow("timeout as text") << "timeout" << QJsonValue(QStringLiteral("30")) << false;
        // A timeout is a whole number of type qint64, so 2.5 is refused rather than rounded, while
        // the 30 in kFullTool decodes.
        QTest::newRow("timeout with a fraction") << "timeout" << QJsonValue(2.5) << false;
        QTest::newRow("an arg without required")
            << "args"
            << QJsonValue(QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("f") },
                   { QStringLiteral("type"), QStringLiteral("path") },
                   { QStringLiteral("description"), QString() } } })
            << false;
    }
    void toolDecoding()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);
        // Each row starts from a tool that decodes, so a refusal can only come from the one key
        // changed.
        QJsonObject json = fullTool();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        QCOMPARE(Tool::fromJson(json).has_value(), decodes);
    }

    void toolEncodingKeepsEveryFieldAndOmitsAbsentOnes()
    {
        const std::optional<Tool> tool = Tool::fromJson(fullTool());
        QVERIFY(tool);
        QCOMPARE(tool->timeout, std::optional<qint64>(30));
        // Equality after a round trip shows that encoding loses no field. The unknown "extra" has
        // no part in it, as it was dropped on the first decoding.
        QCOMPARE(Tool::fromJson(tool->toJson()), tool);

        const QJsonObject bare = namedTool(QStringLiteral("bare")).toJson();
        QVERIFY(!bare.contains(QStringLiteral("kind")));
        QVERIFY(!bare.contains(QStringLiteral("workingDirectory")));
        QVERIFY(!bare.contains(QStringLiteral("timeout")));
        // Seven is the number of required keys, so an absent optional field is left out rather
        // than written as null.
        QCOMPARE(bare.size(), 7);
    }

    void manifestTellsNothingOfHowTheProgramRuns()
    {
        Tool tool = *Tool::fromJson(fullTool());
        // With no kind stored, the manifest still has to say "program".
        tool.kind.reset();
        Tools::write({ tool });
        const QJsonArray manifest = Tools::manifest();
        QCOMPARE(manifest.size(), 1);
        const QJsonObject expected { { QStringLiteral("name"), QStringLiteral("count") },
            { QStringLiteral("description"), QStringLiteral("Counts words") },
            { QStringLiteral("reversible"), true },
            { QStringLiteral("artifact"), QStringLiteral("A number") },
            { QStringLiteral("kind"), QStringLiteral("program") },
            { QStringLiteral("args"),
                QJsonArray { QJsonObject { { QStringLiteral("name"), QStringLiteral("file") },
                    { QStringLiteral("type"), QStringLiteral("path") }, { QStringLiteral("required"), true },
                    { QStringLiteral("description"), QStringLiteral("The file") } } } } };
        // The whole object is compared, so an executable, argument template, working directory or
        // timeout that found its way into the manifest would fail the test.
        QCOMPARE(manifest.first().toObject(), expected);
    }

    void toolsFileRoundTripsPrettyPrinted()
    {
        const QList<Tool> tools { *Tool::fromJson(fullTool()), namedTool(QStringLiteral("second")) };
        QVERIFY(Tools::write(tools).written);
        QCOMPARE(Tools::read(), tools);
        const QByteArray bytes = readFile(Tools::store());
        // Each tool starts on its own line, four spaces in, which compact JSON would not give.
        QVERIFY(bytes.contains("\n    {"));
        // Keys come out in alphabetical order: arguments, artifact, executable.
        QVERIFY(bytes.indexOf("\"arguments\"") < bytes.indexOf("\"artifact\""));
        QVERIFY(bytes.indexOf("\"artifact\"") < bytes.indexOf("\"executable\""));
    }

    void toolsFileThatDoesNotDecodeReadsAsNoTools_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("one tool, not a list") << QJsonDocument(fullTool()).toJson();
        // A single entry that doesn't decode makes the whole list read as empty; the good tool
        // before it isn't salvaged.
        QTest::newRow("one bad tool among good ones")
            << QByteArray("[") + QJsonDocument(fullTool()).toJson() + ", {\"name\": \"x\"}]";
    }
    void toolsFileThatDoesNotDecodeReadsAsNoTools()
    {
        QFETCH(QByteArray, content);
        writeFile(Tools::store(), content);
        QVERIFY(Tools::read().isEmpty());
        QVERIFY(Tools::manifest().isEmpty());
    }

    void removingDropsEveryToolOfThatName()
    {
        // Two tools named "a" with different descriptions: write() keeps both, and one remove()
        // has to drop both.
        Tools::write({ namedTool(QStringLiteral("a"), QStringLiteral("1")), namedTool(QStringLiteral("b")),
            namedTool(QStringLiteral("a"), QStringLiteral("2")) });
        Tools::remove(QStringLiteral("a"));
        QCOMPARE(names(Tools::read()), QStringList { QStringLiteral("b:d") });
        // Names are matched with case, so "A" removes nothing.
        Tools::remove(QStringLiteral("A"));
        QCOMPARE(names(Tools::read()), QStringList { QStringLiteral("b:d") });
    }

    void descriptionFileHoldsOneToolOrMany()
    {
        const QByteArray one = QJsonDocument(fullTool()).toJson();
        // A description file may hold a bare object, unlike the tools file, where the same content
        // reads as no tools.
        QCOMPARE(Tools::decodeDescription(one)->size(), 1);
        const QByteArray two = QJsonDocument(QJsonArray { fullTool(), fullTool() }).toJson();
        QCOMPARE(Tools::decodeDescription(two)->size(), 2);
        QVERIFY(!Tools::decodeDescription("{\"name\": \"half\"}"));
        QVERIFY(!Tools::decodeDescription("not json"));
    }

    void grantsKeepOneStandardisedPathPerFolder()
    {
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/a");
        QVERIFY(QDir().mkpath(folder));
        Grants::add(folder);
        // Standardised, "/a/./b/.." becomes "/a", which is already granted, so no second entry
        // appears. Neither "b" nor "/c" below exists on disk, so adding doesn't depend on the
        // folder being there.
        Grants::add(root.path() + QStringLiteral("/a/./b/.."));
        Grants::add(root.path() + QStringLiteral("/c"));
        QCOMPARE(Grants::folders(), (QStringList { folder, root.path() + QStringLiteral("/c") }));
        // Unlike the tools file, this one is written compactly, on one line.
        QCOMPARE(readFile(Grants::store()).count('\n'), 0);

        // Removal wants the path as folders() gives it: with a slash at the end it matches no
        // entry and both stay.
        Grants::remove(folder + QLatin1Char('/'));
        QCOMPARE(Grants::folders().size(), 2);
        Grants::remove(folder);
        QCOMPARE(Grants::folders(), QStringList { root.path() + QStringLiteral("/c") });
    }

    // One typo in a hand-edited list must not cost the user every other entry.
    void listThatDoesNotDecodeIsKeptAsideBeforeANewOneIsWritten_data()
    {
        QTest::addColumn<bool>("tools");
        QTest::newRow("tools.json") << true;
        QTest::newRow("grants.json") << false;
    }
    void listThatDoesNotDecodeIsKeptAsideBeforeANewOneIsWritten()
    {
        QFETCH(bool, tools);
        const QString store = tools ? Tools::store() : Grants::store();
        // The comma before the closing brace makes this invalid JSON, so the same bytes serve as
        // damage for either file.
        const QByteArray damaged = "[ {\"name\": \"typo\", } ]";
        writeFile(store, damaged);

        const ListWrite write = tools ? Tools::write({ namedTool(QStringLiteral("new")) })
                                      : Grants::add(QStringLiteral("/srv/new"));
        QVERIFY(write.written);
        QVERIFY(write.keptAside);
        QVERIFY(QFileInfo(*write.keptAside)
                    .fileName()
                    .startsWith(QFileInfo(store).fileName() + QStringLiteral(".unreadable-")));
        // The copy lies beside the list, under the list's own file name with ".unreadable-" and
        // more after it, and holds the damaged bytes unchanged.
        QCOMPARE(QFileInfo(*write.keptAside).absolutePath(), QFileInfo(store).absolutePath());
        QCOMPARE(readFile(*write.keptAside), damaged);
        // The new list holds just the entry added now; nothing is recovered from the damaged one.
        QCOMPARE(tools ? Tools::read().size() : Grants::folders().size(), 1);

        // A list that reads is replaced in place, nothing kept aside.
        const ListWrite again
            = tools ? Tools::remove(QStringLiteral("new")) : Grants::remove(QStringLiteral("/srv/new"));
        QVERIFY(again.written);
        QVERIFY(!again.keptAside);
        const QStringList aside = QDir(QFileInfo(store).absolutePath())
                                      .entryList({ QStringLiteral("*.unreadable-*") }, QDir::Files);
        // Still the one copy from the first write. The folder is emptied before each row, so the
        // other row's copy isn't counted.
        QCOMPARE(aside.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAgentLists)
#include "test_agent_lists.moc"
