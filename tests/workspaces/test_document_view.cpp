// The document page in the web engine: what it renders from outside
// Markdown, the scale, the links it hands over, and the navigations it
// refuses.

#include "page_script.h"
#include "recording_url_opener.h"
#include "web/document_bridge.h"
#include "web/document_handover.h"
#include "web/document_page.h"
#include "web/heap_release.h"
#include "web/web_document_view.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <QWheelEvent>

using namespace wexa;

namespace {

// Runs a script in the page and gives back what it returned.
QVariant evaluate(WebDocumentView& view, const QString& script)
{
    // Scripts run through this helper for their effect end in 'ok', so that a plain string comes
    // back rather than a page object or undefined.
    return test::runPageScript(view.page(), script);
}

// Drawn off screen at 800 x 600 once shown.
void placeOffScreen(WebDocumentView& view)
{
    // With this attribute Qt treats the widget as visible after show() without putting a window on
    // the screen. Tests can thus tell a shown view, whose page draws frames, from a hidden one.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // The height decides which parts of a long document are in sight. At 600 pixels only the first
    // few of longPlan()'s parts fit, and the tests that count waiting parts rely on that.
    view.resize(800, 600);
}

// Waits until no part of the page waits to be rendered (the page renders
// what is out of sight after the rest).
void waitWhole(WebDocumentView& view)
{
    (void)QTest::qWaitFor(
        [&] {
            // Matches direct children of #document that carry the class waiting; null means that
            // none is left. The result of the wait is dropped, so after 30 seconds the caller
            // reads the page as it stands and its own comparison reports the difference.
            return evaluate(view, QStringLiteral("document.querySelector('#document > .waiting') === null"))
                .toBool();
        },
        30000);
}

// What the page shows: its HTML, its text and its links and images.
QJsonObject shown(WebDocumentView& view)
{
    // Reading earlier would give HTML that lacks the content of the parts still out of sight, and
    // the result would depend on timing.
    waitWhole(view);
    // The wrapper elements are left out by joining the innerHTML of the root's children, so "#
    // Second" reads as "<h1>Second</h1>\n" however the page splits the text. Links and images are
    // read with getAttribute(), which gives the address as written in the HTML, not resolved, and
    // null for a link without href.
    const QString json = evaluate(view, QStringLiteral(R"((function () {
        const root = document.getElementById("document");
        return JSON.stringify({
            html: Array.from(root.children).map(part => part.innerHTML).join(""),
            text: root.textContent,
            links: Array.from(root.querySelectorAll("a")).map(a => a.getAttribute("href")),
            images: Array.from(root.querySelectorAll("img")).map(i => i.getAttribute("src")),
            scale: getComputedStyle(document.documentElement).getPropertyValue("--scale").trim()
        });
    })())"))
                             .toString();
    // If the script gave nothing back, the parse fails and an empty object is returned. Its values
    // then read as empty strings and arrays.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// The page's HTML and how many of its elements carry the mark that
// markElements() set.
struct Rendered {
    QString html;
    // Counts elements that survived an update. The mark lives on the element object, so an element
    // that the page built anew does not have it.
    int marked = 0;
};

// HTML and marks are read in one script, so both describe the same state of the page; two calls
// could have an update fall between them.
Rendered rendered(WebDocumentView& view)
{
    waitWhole(view);
    const QJsonObject now = QJsonDocument::fromJson(evaluate(view, QStringLiteral(R"((function () {
        const parts = Array.from(document.getElementById("document").children);
        return JSON.stringify({
            html: parts.map(part => part.innerHTML).join(""),
            marked: parts.filter(part => part.marked === true).length
        });
    })())"))
                                                        .toString()
                                                        .toUtf8())
                                .object();
    return { now.value("html").toString(), now.value("marked").toInt() };
}

// Sets a JavaScript property instead of an attribute, so the mark does not show up in the
// innerHTML that rendered() compares. Call it when nothing waits any more, as after rendered(),
// and before the update under test.
void markElements(WebDocumentView& view)
{
    evaluate(view,
        QStringLiteral(
            "Array.from(document.getElementById('document').children).forEach(p => p.marked = true); 'ok'"));
}

// A plan of 200 parts, each a heading and a paragraph of `words` 60 times
// over (some 230,000 characters); a link in the first uses a definition in
// the last.
QString longPlan(const QString& words)
{
    // The text falls into 202 sections when cut at its "## " lines: this opening, the 200 parts
    // and Notes. The limits of 150 and 200 blocks in the tests below rest on that number.
    QString markdown = QStringLiteral("# A long plan\n\nSee [the notes][notes].\n\n");
    // With "Words of the part. ", which is 19 characters, one paragraph has 19 x 60 = 1140
    // characters.
    for (int part = 0; part < 200; ++part)
        markdown += QStringLiteral("## Part %1\n\n%2\n\n").arg(part).arg(words.repeated(60));
    markdown += QStringLiteral("## Notes\n\n[notes]: https://example.com/notes\n");
    return markdown;
}

// The heights at which the page's blocks stand while they are not laid out
// (their estimates), in pixels.
QList<double> standingHeights(WebDocumentView& view)
{
    const QJsonArray heights = QJsonDocument::fromJson(evaluate(view, QStringLiteral(R"((function () {
        return JSON.stringify(Array.from(document.querySelectorAll("#document > .part"))
            .map(part => parseFloat(part.style.containIntrinsicSize.split(" ")[1])));
    })())"))
                                                           .toString()
                                                           .toUtf8())
                                   .array();
    QList<double> list;
    for (const QJsonValue& height : heights)
        list.append(height.toDouble());
    return list;
}

} // namespace

// Most tests share one view, made by view(), so a document is shown as an update of whatever the
// test or row before it left there. Tests that break the page, hide it or count its signals take a
// page of their own from loadedPage(). Expected HTML comes from a third page, which renders the
// whole text in one call. Qt Test runs the slots in the order of their declaration, and the first
// one needs the shared view before it has loaded anything.
class TestDocumentView : public QObject {
    Q_OBJECT

    test::RecordingUrlOpener m_opener;
    std::unique_ptr<WebDocumentView> m_view;

    // Returns without waiting for the page to load. The first test uses this to hand over
    // documents while loading is still under way; the others wait in render().
    WebDocumentView& view()
    {
        if (!m_view) {
            m_view = std::make_unique<WebDocumentView>(m_opener);
            placeOffScreen(*m_view);
            m_view->show();
        }
        return *m_view;
    }

    // A view of its own, shown off screen, that has drawn a first document;
    // none if it did not.
    std::unique_ptr<WebDocumentView> loadedPage()
    {
        auto page = std::make_unique<WebDocumentView>(m_opener);
        placeOffScreen(*page);
        page->show();
        // This document counts in rendersRun(), so callers take their starting count after
        // loadedPage() returns and compare against that.
        page->showDocument(QStringLiteral("# Start"), 1.0);
        // Waiting for drawn and complete together keeps the signals of "# Start" out of the spies
        // and counters that callers set up afterwards.
        if (!QTest::qWaitFor([&] { return page->isDrawn() && page->isComplete(); }, 30000))
            return nullptr;
        return page;
    }

    // Kept apart from the view under test, so that computing an expected result does not touch the
    // elements or marks being checked. It is not shown, since only its HTML is read.
    std::unique_ptr<WebDocumentView> m_whole;

    // What the page's render function shows for the whole text at once.
    QString renderedWhole(const QString& markdown)
    {
        // The page is loaded once, through an ordinary document, because render() exists in it
        // only after its scripts have run. If the load fails, a text is returned that matches no
        // expected HTML, and the comparison in the test shows it.
        if (!m_whole) {
            m_whole = std::make_unique<WebDocumentView>(m_opener);
            m_whole->showDocument(QStringLiteral("# Loading"), 1.0);
            if (!QTest::qWaitFor([&] { return m_whole->rendersRun() > 0 && !m_whole->isBusy(); }, 30000))
                return QStringLiteral("the page did not load");
        }
        // JSON text is also a valid JavaScript literal, which takes care of quotes and line
        // breaks. QJsonDocument holds an array or an object at its top level, so the string
        // travels in an array and the script takes element 0: a"b becomes ["a\"b"][0].
        const QString text = QString::fromUtf8(QJsonDocument(QJsonArray { markdown }).toJson());
        // An exception becomes the returned string, which stands in for the HTML below. The test
        // then fails showing the message, not the HTML of the text rendered before.
        const QString error = evaluate(*m_whole,
            QStringLiteral("(function(){try{render(%1[0]);return '';}catch(e){return String(e);}})()")
                .arg(text))
                                  .toString();
        return error.isEmpty() ? rendered(*m_whole).html : error;
    }

    // Gives a document to the shared view and waits until it is rendered. Both conditions are
    // needed: the count rising shows that a render ended after this call, and isBusy() being false
    // that no later one is still due. A timeout is recorded as a failure but leaves only this
    // helper, so the calling test runs on.
    void render(const QString& markdown, double scale = 1.0)
    {
        const int before = view().rendersRun();
        view().showDocument(markdown, scale);
        QVERIFY(QTest::qWaitFor([&] { return view().rendersRun() > before && !view().isBusy(); }, 30000));
    }

private Q_SLOTS:
    // Qt Test calls this after the last test, wherever it is declared. Both views go here, while
    // the application and m_opener, which they were built with, still exist.
    void cleanupTestCase()
    {
        m_view.reset();
        m_whole.reset();
    }

    // Has to be the first test to call view(): both documents must arrive before the page has
    // loaded, and the count of exactly 1 holds only for a view that has rendered nothing yet.
    void onlyTheLatestDocumentIsShownOnceThePageLoads()
    {
        WebDocumentView& page = view();
        page.showDocument(QStringLiteral("# First"), 1.0);
        page.showDocument(QStringLiteral("# Second"), 1.2);
        // No event loop has run since the calls above, so the load cannot have finished and the
        // view must already report work to do.
        QVERIFY(page.isBusy());
        QVERIFY(QTest::qWaitFor([&] { return page.rendersRun() == 1 && !page.isBusy(); }, 30000));
        QVERIFY(page.page()->showsBundledPage());
        const QJsonObject now = shown(page);
        QCOMPARE(now.value("html").toString(), QStringLiteral("<h1>Second</h1>\n"));
        QCOMPARE(now.value("scale").toString(), QStringLiteral("1.2"));
    }

    // An empty htmlHas or htmlLacks means that this side is not checked. The lists of links and
    // images are compared exactly, so an empty list says that the page holds no such address.
    void outsideMarkdownIsRenderedSafely_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("htmlHas");
        QTest::addColumn<QString>("htmlLacks");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("images");
        QTest::newRow("heading and list") << "# Plan\n\n- one\n- two"
                                          << "<li>two</li>"
                                          << "<script" << QStringList() << QStringList();
        // Looking for "<img" is enough to tell a real element from text: escaped, the same input
        // reads "&lt;img", which does not contain it.
        QTest::newRow("raw html is text") << "<script>alert(1)</script><img src=x onerror=alert(1)>"
                                          << "&lt;script&gt;"
                                          << "<img" << QStringList() << QStringList();
        QTest::newRow("web link kept")
            << "[site](https://example.com/a)"
            << "<a"
            << "target" << QStringList { "https://example.com/a" } << QStringList();
        QTest::newRow("javascript link dropped") << "[x](javascript:alert(1))"
                                                 << ""
                                                 << "<a" << QStringList() << QStringList();
        // Unlike the rows for dropped links, the element stays but has no href. It reaches the
        // test as a null in the list of links, which the test skips, so the expected list is
        // empty.
        QTest::newRow("mail link loses its address") << "[x](mailto:a@example.com)"
                                                     << "<a>x</a>"
                                                     << "mailto" << QStringList() << QStringList();
        QTest::newRow("file link dropped") << "[x](file:///etc/passwd)"
                                           << ""
                                           << "<a" << QStringList() << QStringList();
        QTest::newRow("data link dropped") << "[x](data:text/html;base64,PGI+)"
                                           << ""
                                           << "<a" << QStringList() << QStringList();
        // The page loads nothing remote: an image is its alt text (or its
        // address), as a link the browser opens.
        QTest::newRow("https image as a link")
            << "![a logo](https://example.com/i.png)"
            << "<a href=\"https://example.com/i.png\">a logo</a>"
            << "<img" << QStringList { "https://example.com/i.png" } << QStringList();
        QTest::newRow("http image as a link")
            << "![a](http://example.com/i.png)"
            << ">a</a>"
            << "<img" << QStringList { "http://example.com/i.png" } << QStringList();
        QTest::newRow("image without alt text shows its address")
            << "![](https://example.com/i.png)"
            << ">https://example.com/i.png</a>"
            << "<img" << QStringList { "https://example.com/i.png" } << QStringList();
        // HTML does not allow a link inside a link, so the image gives way to its alt text and the
        // outer address is the only one left.
        QTest::newRow("image inside a link is its text")
            << "[![a logo](https://example.com/i.png)](https://example.com/a)"
            << ">a logo</a>"
            << "<img" << QStringList { "https://example.com/a" } << QStringList();
        QTest::newRow("data image is text") << "![a logo](data:image/png;base64,AAAA)"
                                            << "a logo"
                                            << "<img" << QStringList() << QStringList();
        // The unwanted HTML stands behind a "## " line because the page renders a document in
        // sections, and the escaping has to hold in each of them, not just in the first.
        QTest::newRow("raw html in a later section is text")
            << "# Plan\n\n[a](https://example.com/a)\n\n## "
               "Second\n\n<script>alert(1)</script>[b](javascript:x)"
            << "&lt;script&gt;"
            << "<script" << QStringList { "https://example.com/a" } << QStringList();
        QTest::newRow("the editor's table") << "| Column | Column |\n| --- | --- |\n| Value | Value |"
                                            << "<td>Value</td>"
                                            << "" << QStringList() << QStringList();
        QTest::newRow("the editor's code block and rule") << "```\ncode\n```\n\n---\n"
                                                          << "<pre><code>code\n</code></pre>"
                                                          << "" << QStringList() << QStringList();
    }

    void outsideMarkdownIsRenderedSafely()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, htmlHas);
        QFETCH(QString, htmlLacks);
        QFETCH(QStringList, links);
        QFETCH(QStringList, images);
        render(markdown);
        const QJsonObject now = shown(view());
        const QString html = now.value("html").toString();
        // The whole HTML is the failure message, since a row name alone would not show what the
        // page made of the text.
        QVERIFY2(htmlHas.isEmpty() || html.contains(htmlHas), qPrintable(html));
        QVERIFY2(htmlLacks.isEmpty() || !html.contains(htmlLacks), qPrintable(html));
        QStringList shownLinks;
        for (const QJsonValue& link : now.value("links").toArray())
            if (link.isString())
                shownLinks.append(link.toString());
        // Order and duplicates count here: the list has to match the page's links from top to
        // bottom.
        QCOMPARE(shownLinks, links);
        QStringList shownImages;
        for (const QJsonValue& image : now.value("images").toArray())
            shownImages.append(image.toString());
        QCOMPARE(shownImages, images);
    }

    void awkwardTextArrivesUnchanged()
    {
        // Holds characters that could end a string or a script early, and a last one outside the
        // 16-bit range, which QString stores as two code units.
        const QString text = QStringLiteral("He said \"hi\" \\ and </script> then 'so' — ✓ 𝄞");
        // Inside backticks Markdown takes the text literally; outside them the backslash or the
        // tag could be read as markup.
        render(QStringLiteral("`") + text + QStringLiteral("`"), 1.55);
        const QJsonObject now = shown(view());
        // trimmed() removes the line break that the renderer puts after the paragraph.
        QCOMPARE(now.value("text").toString().trimmed(), text);
        QCOMPARE(now.value("scale").toString(), QStringLiteral("1.55"));
        // An empty document has to clear the page, not leave the previous text standing.
        render(QString(), 1.0);
        QCOMPARE(shown(view()).value("text").toString(), QString());
    }

    void theScriptCarriesTheTextAsJson_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("call");
        QTest::newRow("one") << "a\"b" << 1.0 << "setScale(1.0);render([\"a\\\"b\"][0],7);";
        // In double arithmetic 1.4 + 0.15 gives 1.5499999999999998, and the script must carry that
        // value in full, not rounded to 1.55. A whole number keeps its decimal, as the 1.0 of the
        // first row shows.
        QTest::newRow("sum") << "" << (1.4 + 0.15) << "setScale(1.5499999999999998);render([\"\"][0],7);";
        QTest::newRow("line") << "x\ny" << 2.4 << "setScale(2.4);render([\"x\\ny\"][0],7);";
    }

    void theScriptCarriesTheTextAsJson()
    {
        QFETCH(QString, markdown);
        QFETCH(double, scale);
        QFETCH(QString, call);
        // The script may hold more than this call, so it is searched rather than compared. The 7
        // handed in has to come back as the last argument of render().
        QVERIFY2(DocumentHandover::renderScript(markdown, scale, 7).contains(call),
            qPrintable(DocumentHandover::renderScript(markdown, scale, 7)));
    }

    // Every character reaches the page as Qt's JSON writer would write it:
    // control characters, quotes, backslashes, pairs and lone surrogates.
    void theScriptEscapesLikeTheJsonWriter_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::newRow("controls") << QStringLiteral("a\tb\u0001c\u001f\\/\u007f\r\n\b\f\"");
        QTest::newRow("surrogates") << (QStringLiteral("\U0001F600 ") + QChar(0xd800) + QStringLiteral("x")
            + QChar(0xdc00) + QStringLiteral(" \u2028\u00e9") + QChar(0xd83d));
        // 35 characters 5000 times over, 175,000 in all, with quotes, a backslash and line breaks
        // in every repeat.
        QTest::newRow("long") << QStringLiteral("# Plan\n\nWords \"quoted\" and \\ more.\n").repeated(5000);
    }

    void theScriptEscapesLikeTheJsonWriter()
    {
        QFETCH(QString, markdown);
        // Compact matters: the default format puts line breaks and indentation around the element,
        // and the search below would not find it.
        const QString json
            = QString::fromUtf8(QJsonDocument(QJsonArray { markdown }).toJson(QJsonDocument::Compact));
        QVERIFY(DocumentHandover::renderScript(markdown, 1.0, 1)
                    .contains(QStringLiteral("render(%1[0],1);").arg(json)));
    }

    void aGrowingDocumentKeepsThePartsThatDidNotChange()
    {
        // Some 39,000 characters, so rendering this section again would be real work that keeping
        // its element saves.
        const QString intro = QStringLiteral("# Plan\n\n") + QStringLiteral("Intro words. ").repeated(3000);
        render(intro + QStringLiteral("\n\n## Budget\n\n- one"));
        // A property on the element itself shows whether the second render reused it, since equal
        // HTML could also come from a new element.
        evaluate(view(), QStringLiteral("document.getElementById('document').children[0].kept = true; 'ok'"));
        // Two sections are expected, not three: the "## " line inside the fence is code and must
        // not start a section.
        render(intro + QStringLiteral("\n\n## Budget\n\n- one\n- two\n\n```\n## not a heading\n```"));
        QCOMPARE(
            evaluate(view(),
                QStringLiteral(
                    "(function () { const root = document.getElementById('document');"
                    "return String(root.children.length) + ' ' + (root.children[0].kept === true); })()"))
                .toString(),
            QStringLiteral("2 true"));
        const QString html = shown(view()).value("html").toString();
        QVERIFY2(html.contains(QStringLiteral("<li>two</li>")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("<code>## not a heading\n</code>")), qPrintable(html));
        render(QStringLiteral("# Other"));
        QCOMPARE(shown(view()).value("html").toString(), QStringLiteral("<h1>Other</h1>\n"));
    }

    // A document shown after another gets to the page as the sections that
    // changed, and the page keeps the elements of the others; what it shows
    // is what rendering the whole text at once gives, whatever reaches across
    // sections (reference definitions, a fence holding a "## " line).
    void anUpdateShowsWhatTheWholeTextRenders_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The number of elements from the first document that are still on the page after the
        // update. It pins the amount of work done, which comparing the HTML alone would not show.
        QTest::addColumn<int>("kept");
        // [site][home] takes its address from the Links section at the other end, while
        // [another][] has no definition and stays text until a row adds one. The base document has
        // five sections, so 4 kept means that one of them was rendered again or removed.
        const QString plan = QStringLiteral("# Plan\n\nIntro with a [site][home] link and [another][].\n\n");
        const QString budget = QStringLiteral("## Budget\n\n- one\n- two\n\n");
        const QString risks = QStringLiteral("## Risks\n\n> A quote that runs on\nlazily\n");
        const QString table = QStringLiteral("## Table\n\n| a | b |\n| - | - |\n| 1 | 2 |\n");
        const QString links = QStringLiteral("## Links\n\n[home]: https://example.com/home \"Home\"\n");
        const QString document = plan + budget + risks + table + links;
        QTest::newRow("change") << document
                                << plan + QStringLiteral("## Budget\n\n- one\n- three\n\n") + risks + table
                + links << 4;
        QTest::newRow("insert") << document
                                << plan + budget + QStringLiteral("## New\n\nMore words.\n\n") + risks + table
                + links << 5;
        QTest::newRow("remove") << document << plan + budget + table + links << 4;
        // All five are kept: sections that change places are moved, not rendered again.
        QTest::newRow("reorder") << document << plan + table + risks + budget + links << 5;
        QTest::newRow("a heading changes")
            << document << plan + QStringLiteral("## Costs\n\n- one\n- two\n\n") + risks + table + links << 4;
        // The section that was last is rendered again with the line break that
        // now ends it.
        QTest::newRow("a section grows at the end")
            << document << document + QStringLiteral("\n## Next\n\nA line still arr") << 4;
        // Two sections change although one was edited: Links itself, and the opening, whose link
        // uses the definition. Budget, Risks and Table make up the 3.
        QTest::newRow("a definition changes its address")
            << document
            << plan + budget + risks + table + QStringLiteral("## Links\n\n[home]: https://example.com/new\n")
            << 3;
        // The opening is rendered again because [another][] now becomes a link, and Links because
        // a line break now ends it, which leaves 3.
        QTest::newRow("a definition comes in a later section")
            << document << document + QStringLiteral("\n## More\n\n[another]: https://example.com/other\n")
            << 3;
        // Markdown uses the first definition of a name, so with the one in Links gone the
        // opening's link takes the address from More. Of the six sections three are expected to be
        // kept, although the text of More is the same before and after.
        QTest::newRow("the first of two definitions goes")
            << document + QStringLiteral("\n## More\n\n[home]: https://example.com/second\n")
            << plan + budget + risks + table
                + QStringLiteral("## Links\n\nNone.\n\n## More\n\n[home]: https://example.com/second\n")
            << 3;
        QTest::newRow("a fence holds a heading line") << document
                                                      << plan
                + QStringLiteral("## Budget\n\n```sh\n## install\napt install it\n```\n\n") + risks + table
                + links << 4;
        // The fence takes the definition in, so the first section's link goes
        // (and comes back once it closes).
        QTest::newRow("a fence left open takes the sections after it")
            << document << plan + QStringLiteral("## Budget\n\n~~~\ncode so far\n") + risks + table + links
            << 0;
        // The reverse of the row above. Before, everything from Budget on is one block of code;
        // after, the later sections exist again and the opening has its link back, so nothing can
        // be reused.
        QTest::newRow("the open fence closes")
            << plan + QStringLiteral("## Budget\n\n~~~\ncode so far\n") + risks + table + links
            << plan + QStringLiteral("## Budget\n\n~~~\ncode\n~~~\n") + risks + table + links << 0;
        // A "## " line without indent ends the list item and the fence inside it with it. The
        // sections that follow stay what they were, and only Budget is rendered again.
        QTest::newRow("a fence in a list ends at the next section")
            << document
            << plan + QStringLiteral("## Budget\n\n- one\n  ```\n  code\n") + risks + table + links << 4;
        // Far apart: a long document's link and the definition it uses.
        const QString filler
            = QStringLiteral("## Notes\n\n") + QStringLiteral("Words to fill the page.\n\n").repeated(1600);
        // The new section is about 40,000 characters long and pushes Links far from the opening
        // that uses it, yet all five old sections keep their elements.
        QTest::newRow("a definition far from its link")
            << document << plan + budget + filler + risks + table + links << 5;
        // Sections cannot be told apart by heading alone: the first Budget keeps its element while
        // the second, with the same heading, is rendered again.
        QTest::newRow("two sections of one heading")
            << document + QStringLiteral("\n## Budget\n\n- again\n")
            << document + QStringLiteral("\n## Budget\n\n- again and again\n") << 5;
        QTest::newRow("sections go, one is left") << document << QStringLiteral("# Plan\n\nOnly this.") << 0;
        // Longer than the view hands the page in one script: the texts go
        // ahead in pieces.
        const QString words
            = QStringLiteral("Many words in a row, \u00e9t\u00e9 \U0001F600 [site][home]. ").repeated(3000);
        // The inserted text has some 126,000 characters. Each repeat holds a character made of two
        // code units and a link to a definition at the end, so cutting the text into pieces must
        // damage neither.
        QTest::newRow("a change longer than a piece") << document
                                                      << plan + budget + QStringLiteral("## Long\n\n") + words
                + QStringLiteral("\n\n") + risks + table + links
                                                      << 5;
        // With a single section there is no section boundary inside the long text at which it
        // could be cut.
        QTest::newRow("one section longer than a piece")
            << document << QStringLiteral("# Plan\n\n") + words << 0;
    }

    void anUpdateShowsWhatTheWholeTextRenders()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, kept);
        render(before);
        // Checks the starting point as well: this document was itself an update of what the
        // previous row left on the shared page.
        QCOMPARE(rendered(view()).html, renderedWhole(before));
        markElements(view());
        render(after);
        const Rendered now = rendered(view());
        QCOMPARE(now.html, renderedWhole(after));
        // Compared after the HTML, so that a failure here means the right content at a different
        // cost, not wrong content.
        QCOMPARE(now.marked, kept);
    }

    // A link uses its definition however far apart the two are.
    void aLinkFindsItsDefinitionFarAway()
    {
        const QString words = QStringLiteral("Words to fill the page.\n\n").repeated(1600);
        render(QStringLiteral("# Plan\n\nSee [the site][home].\n\n## Notes\n\n") + words
            + QStringLiteral("## Links\n\n[home]: https://example.com/home\n"));
        const QString html = rendered(view()).html;
        // The link stands at the start and the document is over 40,000 characters long, so its
        // first 300 are enough for the message.
        QVERIFY2(html.contains(QStringLiteral("<a href=\"https://example.com/home\">the site</a>")),
            qPrintable(html.left(300)));
    }

    // A page that lost step with the view (here: its sections were replaced
    // behind the view's back) is sent the whole document again.
    void aPageOutOfStepGetsTheWholeDocument()
    {
        const QString document = QStringLiteral("# Plan\n\n## A\n\none\n\n## B\n\ntwo\n");
        render(document);
        // Calls the page's function directly, so the view still takes its earlier sections to be
        // on the page.
        evaluate(view(), QStringLiteral("render('# Other'); 'ok'"));
        // Only a section is appended, so the view has a small change to send, one that makes no
        // sense to a page that now shows something else.
        const QString next = document + QStringLiteral("\n## C\n\nthree\n");
        view().showDocument(next, 1.0);
        // The number of renders is left open, because the refused update and the whole text sent
        // after it may both count.
        QVERIFY(QTest::qWaitFor([&] { return !view().isBusy(); }, 30000));
        QCOMPARE(rendered(view()).html, renderedWhole(next));
    }

    void manyDocumentsRenderOnlyTheLatest()
    {
        render(QStringLiteral("# Start"));
        const int before = view().rendersRun();
        // The loop does not return to the event loop, so the page cannot answer in between and
        // each document replaces the one waiting before it.
        for (int round = 0; round < 40; ++round)
            view().showDocument(QStringLiteral("# Round %1\n\n%2").arg(round).arg(QString(2000, u'x')), 1.0);
        QVERIFY(QTest::qWaitFor([&] { return !view().isBusy(); }, 30000));
        // The limit is a handful of renders for 40 documents, not an exact count, since it depends
        // on what was under way when the loop began.
        QVERIFY2(
            view().rendersRun() - before <= 3, qPrintable(QString::number(view().rendersRun() - before)));
        QVERIFY(shown(view()).value("html").toString().startsWith(QStringLiteral("<h1>Round 39</h1>")));
    }

    // The view says when the latest document is on screen: once the page has
    // drawn a frame after laying it out, never for a document that another
    // replaced before it was drawn; and when it is rendered whole.
    void theViewSaysWhenTheLatestDocumentIsDrawn()
    {
        const std::unique_ptr<WebDocumentView> shownPage = loadedPage();
        QVERIFY(shownPage);
        WebDocumentView& page = *shownPage;
        const int before = page.rendersRun();
        // Gets one entry per drawn signal, holding the renders finished by then. The expected
        // single 2 says that both documents were rendered, that the first caused no signal, and
        // that the second caused exactly one.
        QList<int> rendersWhenDrawn;
        connect(&page, &WebDocumentView::drawn, this,
            [&] { rendersWhenDrawn.append(page.rendersRun() - before); });
        page.showDocument(QStringLiteral("# One"), 1.0);
        page.showDocument(QStringLiteral("# Two"), 1.0);
        QVERIFY(!page.isDrawn());
        QVERIFY(!page.isComplete());
        QVERIFY(QTest::qWaitFor([&] { return page.isDrawn() && page.isComplete(); }, 30000));
        // Gives a second, unwanted signal time to arrive before the list is compared.
        QTest::qWait(100);
        QCOMPARE(rendersWhenDrawn, QList<int> { 2 });
        QCOMPARE(shown(page).value("html").toString(), QStringLiteral("<h1>Two</h1>\n"));

        // Built is not drawn: a view that is not shown draws no frame.
        WebDocumentView hidden(m_opener);
        // Set up like the other views but not shown yet; rendering goes ahead regardless, as the
        // count of 1 below confirms.
        placeOffScreen(hidden);
        hidden.showDocument(QStringLiteral("# Hidden"), 1.0);
        QVERIFY(QTest::qWaitFor([&] { return hidden.rendersRun() == 1 && !hidden.isBusy(); }, 30000));
        // A wrong claim of being drawn would arrive late, so the view gets 300 ms to make one
        // before the check.
        QTest::qWait(300);
        QVERIFY(!hidden.isDrawn());
        hidden.show();
        QVERIFY(QTest::qWaitFor([&] { return hidden.isDrawn(); }, 30000));
    }

    // The page loads again (its renderer went, say) after a document was
    // drawn, or while a long one is handed over: what the page of the
    // earlier load said it drew, arriving late, is no word of the new page,
    // which draws nothing while the view is hidden. Shown again, the view
    // says drawn once the new page has drawn the whole document.
    void anAnswerOfAnEarlierPageLoadIsDropped_data()
    {
        QTest::addColumn<bool>("longUnderWay");
        QTest::newRow("reloaded after the document was drawn") << false;
        QTest::newRow("reloaded while a long document is handed over") << true;
    }

    // The late answer is replayed by hand: its number is taken from a real one, the page is
    // reloaded while hidden, and the number is then passed to the bridge again. In the second row
    // the reload comes right after a long document is given.
    void anAnswerOfAnEarlierPageLoadIsDropped()
    {
        QFETCH(bool, longUnderWay);
        const std::unique_ptr<WebDocumentView> shownPage = loadedPage();
        QVERIFY(shownPage);
        WebDocumentView& page = *shownPage;
        auto* bridge = page.findChild<DocumentBridge*>();
        QVERIFY(bridge);
        QSignalSpy answers(bridge, &DocumentBridge::documentsDrawn);
        QString markdown = QStringLiteral("# Before the reload\n\n## A\n\none\n");
        page.showDocument(markdown, 1.0);
        // Waits for the bridge's answer as well as for isDrawn(), since its number is needed for
        // the replay.
        QVERIFY(QTest::qWaitFor([&] { return page.isDrawn() && !answers.isEmpty(); }, 30000));
        const int earlierAnswer = answers.last().at(0).toInt();

        // Hidden before the reload, so that the new page draws no frame of its own. If isDrawn()
        // became true before show(), it could only come from the replayed answer.
        page.hide();
        QSignalSpy loads(page.page(), &QWebEnginePage::loadFinished);
        if (longUnderWay) {
            markdown = longPlan(QStringLiteral("Words of the part. "));
            // No event loop runs between this call and the reload, so the document is still being
            // handed over when the page goes.
            page.showDocument(markdown, 1.0);
        }
        page.page()->triggerAction(QWebEnginePage::Reload);
        QVERIFY(QTest::qWaitFor([&] { return !loads.isEmpty() && !page.isBusy(); }, 30000));
        QTest::qWait(300);
        // Stands for a message of the old page that was still on its way during the reload.
        bridge->drawn(earlierAnswer);
        QVERIFY(!page.isDrawn());

        page.show();
        QVERIFY(QTest::qWaitFor([&] { return page.isDrawn(); }, 30000));
        // markdown is the document given last, in the second row the long one, which has to arrive
        // whole although its first handover was cut off.
        QCOMPARE(rendered(page).html, renderedWhole(markdown));
    }

    // A document the page did not show (its render threw, or it refused the
    // update, also when given the whole text once more) is not said drawn,
    // nor rendered whole.
    void aFailedRenderIsNotSaidDrawn_data()
    {
        QTest::addColumn<QString>("breaking");
        QTest::addColumn<QString>("markdown");
        QTest::newRow("the render throws")
            << QStringLiteral("window.render = function () { throw new Error('broken'); }; 'ok'")
            << QStringLiteral("# One section");
        // Adding 1 to the first argument makes the page believe that the view expects another
        // state than the one shown. The whole text goes over with -1, which turns into 0, so that
        // second attempt is refused too.
        QTest::newRow("every update is refused")
            << QStringLiteral("(function () { const update = window.update;"
                              "  window.update = function (shown, items, number) {"
                              "    return update(shown + 1, items, number); }; })(); 'ok'")
            << QStringLiteral("# Plan\n\n## A\n\none\n");
    }

    void aFailedRenderIsNotSaidDrawn()
    {
        QFETCH(QString, breaking);
        QFETCH(QString, markdown);
        const std::unique_ptr<WebDocumentView> shownPage = loadedPage();
        QVERIFY(shownPage);
        WebDocumentView& page = *shownPage;
        // Makes sure that the page function really was replaced; otherwise the document would be
        // drawn normally and the failure below would point to the wrong cause.
        QCOMPARE(evaluate(page, breaking).toString(), QStringLiteral("ok"));
        // Both spies start after loadedPage() has seen its first document drawn and complete, so
        // that neither counts its signals.
        QSignalSpy drawn(&page, &WebDocumentView::drawn);
        QSignalSpy completed(&page, &WebDocumentView::completed);
        const int before = page.rendersRun();
        page.showDocument(markdown, 1.0);
        // A failed render raises the count as well and ends the busy state, so callers that wait
        // on these are not left hanging.
        QVERIFY(QTest::qWaitFor([&] { return page.rendersRun() > before && !page.isBusy(); }, 30000));
        QTest::qWait(300);
        QVERIFY(!page.isDrawn());
        QVERIFY(!page.isComplete());
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(completed.count(), 0);
    }

    // Texts are staged for the update that comes next: one that leaves some
    // unused is refused, and the page keeps showing what it showed.
    void anUpdateWithStagedTextLeftOverIsRefused_data()
    {
        QTest::addColumn<QString>("script");
        // Two pieces are staged and the update takes one, which leaves "## Left over" behind.
        QTest::newRow("a piece more than the update takes")
            << QStringLiteral("stage(['# New\\n', '## Left over']); update(-1, [{ staged: 1 }]);");
        QTest::newRow("a piece before an update of texts")
            << QStringLiteral("stage(['## Left over']); update(-1, ['# New']);");
    }

    void anUpdateWithStagedTextLeftOverIsRefused()
    {
        QFETCH(QString, script);
        render(QStringLiteral("# Before"));
        // Returns the exception as text, or an empty string if the update was accepted.
        const QString error = evaluate(view(),
            QStringLiteral("(function () { try { %1 return ''; } catch (e) { return String(e); } })()")
                .arg(script))
                                  .toString();
        QVERIFY(!error.isEmpty());
        // "# New" must not appear at all: the refusal has to come before anything on the page
        // changes.
        QCOMPARE(shown(view()).value("html").toString(), QStringLiteral("<h1>Before</h1>\n"));
    }

    // Texts staged for another update (one to an earlier load of the page)
    // come before the view's own: the page refuses the view's update, and
    // the view hands the whole text over again.
    void aRefusedUpdateIsHandedOverWholeAgain()
    {
        render(QStringLiteral("# Plan\n\n## A\n\none\n"));
        // Leaves a text behind that the view knows nothing about, ahead of whatever it stages
        // itself.
        evaluate(view(), QStringLiteral("stage(['## Staged for another update\\n']); 'ok'"));
        // Some 230,000 characters, which is long enough for the view to send texts ahead in pieces
        // and so to meet the one left over.
        const QString markdown = longPlan(QStringLiteral("Words of the part. "));
        render(markdown);
        QCOMPARE(rendered(view()).html, renderedWhole(markdown));
        QVERIFY(QTest::qWaitFor([&] { return view().isDrawn(); }, 30000));
    }

    // What waits to be rendered stands at its estimated height at the scale
    // shown: the blocks of a document given with a new scale, and those that
    // wait when the scale changes.
    void whatWaitsStandsAtItsHeightAtTheScale()
    {
        const std::unique_ptr<WebDocumentView> shownPage = loadedPage();
        QVERIFY(shownPage);
        WebDocumentView& page = *shownPage;
        // Two documents of the same shape, so of the same estimates.
        const QStringList documents { longPlan(QStringLiteral("Words of the part. ")),
            longPlan(QStringLiteral("Sword of the part. ")) };
        const auto showAt = [&](const QString& markdown, double scale) {
            const int before = page.rendersRun();
            page.showDocument(markdown, scale);
            return QTest::qWaitFor([&] { return page.rendersRun() > before && !page.isBusy(); }, 30000);
        };
        // Allows 2 pixels per block for rounding: a block of 120 at scale 1 may stand between 238
        // and 242 at scale 2. Lists of different length do not match, since their blocks could not
        // be paired.
        const auto near = [](const QList<double>& heights, const QList<double>& at1, double scale) {
            if (heights.size() != at1.size())
                return false;
            for (qsizetype i = 0; i < heights.size(); ++i) {
                if (std::abs(heights[i] - at1[i] * scale) > 2)
                    return false;
            }
            return true;
        };
        QVERIFY(showAt(documents[0], 1.0));
        const QList<double> at1 = standingHeights(page);
        QVERIFY(at1.size() > 200);
        int round = 0;
        // ++round % 2 gives 1, 0, 1, so each step shows the other text together with a new scale.
        // The last step leaves documents[1] at 1.25, and the script below starts from there.
        for (const double scale : { 2.0, 0.5, 1.25 }) {
            QVERIFY(showAt(documents[++round % 2], scale));
            const QList<double> heights = standingHeights(page);
            QVERIFY2(near(heights, at1, scale),
                qPrintable(QStringLiteral("at %1: %2 where %3 at 1")
                               .arg(scale)
                               .arg(heights.value(1))
                               .arg(at1.value(1))));
        }

        // Blocks that wait when the scale changes, from 1.25 to 3.
        const QString text
            = QString::fromUtf8(QJsonDocument(QJsonArray { documents[0] }).toJson(QJsonDocument::Compact));
        // update() and setScale() run in one script, so the page cannot render waiting blocks in
        // between, and the same elements are measured both times. The split cuts at the line break
        // before each "## ", much as sections begin.
        const QJsonObject changed = QJsonDocument::fromJson(evaluate(page,
                                                                QStringLiteral(R"((function () {
            update(-1, %1[0].split(/\n(?=## )/));
            const waiting = Array.from(document.querySelectorAll("#document > .part.waiting"));
            const heights = () => waiting.map(part => parseFloat(part.style.containIntrinsicSize.split(" ")[1]));
            const before = heights();
            setScale(3);
            return JSON.stringify({ before: before, after: heights() });
        })())")
                                                                    .arg(text))
                                                                .toString()
                                                                .toUtf8())
                                        .object();
        QList<double> before;
        QList<double> after;
        // Dividing by 1.25 brings the heights back to scale 1, which near() expects: 125 before
        // the change stands for 100, and has to be about 300 at scale 3.
        for (const QJsonValue& height : changed.value("before").toArray())
            before.append(height.toDouble() / 1.25);
        for (const QJsonValue& height : changed.value("after").toArray())
            after.append(height.toDouble());
        QVERIFY(before.size() > 150);
        QVERIFY2(near(after, before, 3),
            qPrintable(QStringLiteral("%1 from %2").arg(after.value(0)).arg(before.value(0))));
    }

    // A long document: what is in sight (and a little around it) is rendered
    // before update() returns, the rest waits out of sight and is rendered
    // soon after, and the page then shows what rendering it all at once
    // gives.
    void aLongDocumentShowsWhatIsInSightFirst()
    {
        const std::unique_ptr<WebDocumentView> shownPage = loadedPage();
        QVERIFY(shownPage);
        WebDocumentView& page = *shownPage;
        const QString markdown = longPlan(QStringLiteral("Words of the part. "));
        const QString text
            = QString::fromUtf8(QJsonDocument(QJsonArray { markdown }).toJson(QJsonDocument::Compact));
        // Measured in the same script as update(), before the page can go on with the rest. A
        // waiting part counts as in sight if its top lies above the lower edge of the window.
        const QJsonObject first = QJsonDocument::fromJson(evaluate(page,
                                                              QStringLiteral(R"((function () {
            update(-1, %1[0].split(/\n(?=## )/));
            const parts = Array.from(document.querySelectorAll("#document > .part"));
            const waiting = parts.filter(part => part.classList.contains("waiting"));
            return JSON.stringify({
                waiting: waiting.length,
                inSight: waiting.filter(part => part.getBoundingClientRect().top < innerHeight).length
            });
        })())")
                                                                  .arg(text))
                                                              .toString()
                                                              .toUtf8())
                                      .object();
        // Of 202 sections more than 150 must still wait. Without this check, a page that rendered
        // everything at once would pass the next one.
        QVERIFY2(first.value("waiting").toInt() > 150, qPrintable(QJsonDocument(first).toJson()));
        QCOMPARE(first.value("inSight").toInt(), 0);
        QCOMPARE(rendered(page).html, renderedWhole(markdown));
    }

    // The size of the text changes only through the scale.
    void theReaderCannotZoomThePage_data()
    {
        QTest::addColumn<bool>("pinch");
        QTest::newRow("Ctrl+wheel") << false;
        QTest::newRow("pinch") << true;
    }
    void theReaderCannotZoomThePage()
    {
        QFETCH(bool, pinch);
        // The view is shared, so the test sets its own starting value for the zoom it checks at
        // the end.
        view().page()->setZoomFactor(1);
        render(QStringLiteral("# Plan\n\n") + QStringLiteral("Words to read. ").repeated(400));
        // The web view passes input on to an inner widget, its focus proxy. Events are sent there
        // directly, as they would arrive from the window system.
        QWidget* surface = view().webView()->focusProxy();
        QVERIFY(surface);
        const QPointF at(300, 200);
        const QPointF global = surface->mapToGlobal(at);
        if (pinch) {
            const QPointingDevice* pad = QPointingDevice::primaryPointingDevice();
            QNativeGestureEvent begin(Qt::BeginNativeGesture, pad, 2, at, at, global, 0, {});
            QApplication::sendEvent(surface, &begin);
            // Five steps of 0.4 between a begin and an end make up one gesture, clear enough for
            // the engine to scale the page if it were allowed to.
            for (int step = 0; step < 5; ++step) {
                QNativeGestureEvent zoom(Qt::ZoomNativeGesture, pad, 2, at, at, global, 0.4, {});
                QApplication::sendEvent(surface, &zoom);
            }
            QNativeGestureEvent end(Qt::EndNativeGesture, pad, 2, at, at, global, 0, {});
            QApplication::sendEvent(surface, &end);
        } else {
            for (int step = 0; step < 3; ++step) {
                // 120 is one notch of an ordinary wheel.
                QWheelEvent wheel(at, global, {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
                QApplication::sendEvent(surface, &wheel);
            }
        }
        // The engine handles input outside this thread, so a change of zoom would show only after
        // a while.
        QTest::qWait(800);
        // The two ways of zooming leave their trace in different places: Ctrl+wheel in the page's
        // zoom factor, a pinch in the scale of the visual viewport. Both are checked in both rows.
        QCOMPARE(view().page()->zoomFactor(), 1.0);
        QCOMPARE(evaluate(view(), QStringLiteral("window.visualViewport.scale")).toDouble(), 1.0);
    }

    void linksOpenOnlyThroughTheBridge()
    {
        render(QStringLiteral("[site](https://example.com/a) and [bad](javascript:alert(1))"));
        // The opener is shared by all views of this test object, so addresses from earlier tests
        // are removed first.
        m_opener.opened.clear();
        evaluate(view(), QStringLiteral("document.querySelectorAll('a')[1].click(); 'ok'"));
        evaluate(view(), QStringLiteral("document.querySelectorAll('a')[0].click(); 'ok'"));
        // The click reaches the opener through the page's message to the bridge, some time after
        // the script has returned, hence the repeated comparison.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_opener.opened, (QList<QUrl> { QUrl(QStringLiteral("https://example.com/a")) }), 10000);
        QVERIFY(view().page()->showsBundledPage());
    }

    void thePageGoesNowhereElse()
    {
        render(QStringLiteral("# Here"));
        // The two attempts differ: this one would replace the document in its own page, the next
        // would open a new window.
        evaluate(view(), QStringLiteral("location.href = 'https://example.com/'; 'ok'"));
        evaluate(view(), QStringLiteral("window.open('https://example.com/'); 'ok'"));
        // A navigation begins after the script has returned, so the address is checked only after
        // a pause.
        QTest::qWait(500);
        QVERIFY(view().page()->showsBundledPage());
        QCOMPARE(view().page()->url(), DocumentPage::address());
        // Shows that the refused attempts left the page and its scripts in working order.
        render(QStringLiteral("# Still here"));
        QCOMPARE(shown(view()).value("html").toString(), QStringLiteral("<h1>Still here</h1>\n"));
    }

    // A closed room or presentation leaves nothing of its page behind: the
    // page goes with the view, and what the engine freed with it is given
    // back to the system a little later, once for views that go together.
    void aViewThatGoesTakesItsPageAndGivesItsMemoryBack()
    {
        auto first = std::make_unique<WebDocumentView>(m_opener);
        // Exists so that a second view goes while the release asked for by the first is still
        // pending.
        auto second = std::make_unique<WebDocumentView>(m_opener);
        first->showDocument(QStringLiteral("# Gone soon"), 1.0);
        QVERIFY(QTest::qWaitFor([&] { return first->rendersRun() > 0 && !first->isBusy(); }, 30000));
        // A QPointer turns null when its object is deleted, so the check after reset() proves that
        // the page went with the view and not at some later time.
        const QPointer<DocumentPage> page = first->page();
        // The pending state is shared by all views. It has to be false at this point, or finding
        // it true after reset() would say nothing about this view.
        QVERIFY(!HeapRelease::isPending());
        first.reset();
        QVERIFY(!page);
        QVERIFY(HeapRelease::isPending());
        second.reset();
        QVERIFY(QTest::qWaitFor([] { return !HeapRelease::isPending(); }, 10000));
    }

    void theBridgeOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QVariant>("message");
        QTest::addColumn<bool>("opens");
        // Wraps a value as the object { open: address }, the one form of message that the rows
        // expect to work.
        const auto open = [](QVariant address) { return QVariant(QVariantMap { { "open", address } }); };
        QTest::newRow("https") << open(QStringLiteral("https://example.com/x")) << true;
        QTest::newRow("http") << open(QStringLiteral("http://example.com/x")) << true;
        QTest::newRow("mailto") << open(QStringLiteral("mailto:a@example.com")) << false;
        QTest::newRow("file") << open(QStringLiteral("file:///etc/passwd")) << false;
        QTest::newRow("javascript") << open(QStringLiteral("javascript:alert(1)")) << false;
        // QUrl turns the scheme into lower case when it parses an address, so HTTPS passes like
        // https.
        QTest::newRow("an upper-case scheme reads as lower case")
            << open(QStringLiteral("HTTPS://example.com/x")) << true;
        QTest::newRow("a number") << open(42) << false;
        // The address itself would be accepted, but it stands under another key. The next two rows
        // give it without any object around it.
        QTest::newRow("no open") << QVariant(QVariantMap { { "go", "https://example.com" } }) << false;
        QTest::newRow("text") << QVariant(QStringLiteral("https://example.com")) << false;
        QTest::newRow("list") << QVariant(QVariantList { QStringLiteral("https://example.com") }) << false;
    }

    void theBridgeOpensOnlyWebAddresses()
    {
        QFETCH(QVariant, message);
        QFETCH(bool, opens);
        test::RecordingUrlOpener opener;
        DocumentBridge bridge(opener);
        bridge.post(message);
        // Compared right after post(), so the bridge has to call the opener before post() returns.
        QCOMPARE(opener.opened.size(), opens ? 1 : 0);
    }
};

// Written out instead of using QTEST_MAIN because the environment variable and the attribute have
// to be set before the application object exists.
int main(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Declared after the application, so the test object and any view it still holds go before it.
    TestDocumentView test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_document_view.moc"
