#include "web/document_handover.h"

#include <QLocale>

#include <algorithm>

namespace wexa {

namespace {

// Appends text as the inside of a JSON string, escaped as Qt's JSON writer
// escapes it (quote, backslash, the control characters, and a surrogate
// without its pair). Written straight into UTF-16: the writer goes through
// UTF-8 and back, which for a long document held the thread for tens of
// milliseconds.
void appendJsonString(QString& out, QStringView text)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    qsizetype plain = 0; // the start of the run not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\' && !QChar::isSurrogate(c))
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        out.append(text.sliced(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case u'"':
            out.append(u"\\\"");
            break;
        case u'\\':
            out.append(u"\\\\");
            break;
        case u'\b':
            out.append(u"\\b");
            break;
        case u'\f':
            out.append(u"\\f");
            break;
        case u'\n':
            out.append(u"\\n");
            break;
        case u'\r':
            out.append(u"\\r");
            break;
        case u'\t':
            out.append(u"\\t");
            break;
        default: {
            const char16_t escaped[]
                = { u'\\', u'u', kHex[c >> 12], kHex[(c >> 8) & 0xf], kHex[(c >> 4) & 0xf], kHex[c & 0xf] };
            out.append(QStringView(escaped, 6));
        }
        }
    }
    out.append(text.sliced(plain));
}

void appendJsonText(QString& out, QStringView text)
{
    out.append(QLatin1Char('"'));
    appendJsonString(out, text);
    out.append(QLatin1Char('"'));
}

// The shortest form that reads back to the same double; 1 as "1.0".
QString scaleText(double scale)
{
    QString number = QString::number(scale, 'g', QLocale::FloatingPointShortest);
    if (!number.contains(QLatin1Char('.')) && !number.contains(QLatin1Char('e')))
        number += QStringLiteral(".0");
    return number;
}

// Errors come back as text rather than vanish inside the page.
const QString kScriptEnd = QStringLiteral(";return '';}catch(e){return String(e);}})()");

// The start of a last script: the scale first.
void appendStart(QString& script, double scale)
{
    script.append(u"(function(){try{setScale(");
    script.append(scaleText(scale));
    script.append(u");");
}

// setScale(S); update(N, items, number); where the page shows N sections
// (-1: unknown, every section is text). With `pieces`, a text item is the
// number of pieces staged for it, and the script holds none of the texts.
QString updateScriptOf(qsizetype shown, const QList<DocumentSections::Item>& items, const QList<int>& pieces,
    double scale, int number)
{
    qsizetype size = 128;
    for (const DocumentSections::Item& item : items) {
        size += 24;
        if (item.count == 0 && pieces.isEmpty()) // a text the script carries
            size += item.text.size() + item.text.size() / 16;
    }
    QString script;
    script.reserve(size);
    appendStart(script, scale);
    script.append(u"update(");
    script.append(QString::number(shown));
    script.append(u",[");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            script.append(QLatin1Char(','));
        const DocumentSections::Item& item = items[i];
        if (item.count > 0)
            script.append(QStringLiteral("[%1,%2]").arg(item.from).arg(item.count));
        else if (!pieces.isEmpty())
            script.append(QStringLiteral("{\"staged\":%1}").arg(pieces[i]));
        else
            appendJsonText(script, item.text);
    }
    script.append(u"],");
    script.append(QString::number(number));
    script.append(u")");
    script.append(kScriptEnd);
    return script;
}

} // namespace

QString DocumentHandover::renderScript(const QString& markdown, double scale, int number)
{
    QString script;
    script.reserve(markdown.size() + markdown.size() / 16 + 128);
    appendStart(script, scale);
    script.append(u"render([");
    appendJsonText(script, markdown);
    script.append(u"][0],");
    script.append(QString::number(number));
    script.append(u")");
    script.append(kScriptEnd);
    return script;
}

DocumentHandover::DocumentHandover(
    QString markdown, const QList<QStringView>& shown, double scale, int number)
    : m_markdown(std::move(markdown))
    , m_sections(DocumentSections::split(m_markdown))
    , m_shown(shown.isEmpty() || m_sections.size() == 1 ? -1 : shown.size())
    , m_scale(scale)
    , m_number(number)
{
    if (m_sections.size() == 1)
        m_items = { DocumentSections::Item { 0, 0, m_markdown } };
    else
        m_items = DocumentSections::change(m_shown < 0 ? QList<QStringView>() : shown, m_sections);
    qsizetype texts = 0;
    for (const DocumentSections::Item& item : std::as_const(m_items))
        texts += item.text.size();
    m_inPieces = texts > kPiece;
    m_unstaged = texts;
    if (m_inPieces)
        m_pieces.fill(0, m_items.size());
}

QString DocumentHandover::next()
{
    if (m_done)
        return {};
    if (m_inPieces) {
        while (m_item < m_items.size() && m_items[m_item].count > 0)
            ++m_item;
        if (m_item < m_items.size())
            return stageScript();
    }
    m_done = true;
    return finalScript();
}

// Texts from where the last stage() left off, kPiece characters of them
// (a piece may end inside a surrogate pair: the page joins the pieces again).
QString DocumentHandover::stageScript()
{
    QString script;
    // Room for what is left (an empty text too), at most a piece.
    const qsizetype piece = std::clamp<qsizetype>(m_unstaged, 1, kPiece);
    script.reserve(piece + piece / 16 + 96);
    script.append(u"(function(){try{stage([");
    qsizetype room = piece;
    bool first = true;
    while (room > 0 && m_item < m_items.size()) {
        const QStringView text = m_items[m_item].text;
        const qsizetype length = std::min(room, text.size() - m_offset);
        if (!first)
            script.append(QLatin1Char(','));
        first = false;
        appendJsonText(script, text.sliced(m_offset, length));
        ++m_pieces[m_item];
        room -= length;
        m_offset += length;
        m_unstaged -= length;
        if (m_offset < text.size())
            continue;
        m_offset = 0;
        do
            ++m_item;
        while (m_item < m_items.size() && m_items[m_item].count > 0);
    }
    script.append(u"])");
    script.append(kScriptEnd);
    return script;
}

QString DocumentHandover::finalScript() const
{
    if (m_sections.size() == 1 && !m_inPieces)
        return renderScript(m_markdown, m_scale, m_number);
    return updateScriptOf(m_shown, m_items, m_pieces, m_scale, m_number);
}

} // namespace wexa
