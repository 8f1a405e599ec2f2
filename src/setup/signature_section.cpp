/*
 * Edits one HTML signature through two faces, a visual editor and a plain HTML field, which both
 * write into m_signature, the text that signature() hands out. The editor's callback stores its
 * edits there, and the field's textChanged does so only while m_source is set. flip() loads
 * m_signature into the face it brings up, so changes carry over from one to the other. Until
 * showEditor() has made the visual editor, m_signature simply holds the text for it. Save only
 * emits saveRequested; storing the signature is up to the listener.
 */
#include "setup/signature_section.h"

#include "platform/signature_editor.h"
#include "setup/save_door.h"
#include "ui/card_look.h"
#include "ui/door.h"
#include "ui/ghost_button.h"
#include "ui/theme_label.h"
#include "ui/verbatim_text.h"
#include "ui/wexa_mac_theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wexa {

namespace {

// The editing area: clipped to a rounded rectangle with a thin outline.
class EditingArea : public QWidget {
public:
    explicit EditingArea(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(200);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        // A mask clips child widgets too, so a square-cornered editor can't paint over the rounded
        // corners. It is fixed in widget coordinates and has to be rebuilt at every new size.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, rect(),
            { 10, m_white ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.22f), WexaMacTheme::border() });
    }

public:
    // True puts white behind the visual editor, false a translucent black behind the HTML field.
    // Setting it repaints nothing, so flip() calls update() afterwards.
    bool m_white = true;
};

} // namespace

SignatureSection::SignatureSection(EditorFactory makeEditor, QWidget* parent)
    : QWidget(parent)
    , m_makeEditor(std::move(makeEditor))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* hint = new QLabel(this);
    hint->setTextFormat(Qt::RichText);
    hint->setWordWrap(true);
    hint->setFont(WexaMacTheme::font(12.5));
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, WexaMacTheme::secondary());
    hint->setPalette(palette);
    hint->setText(QStringLiteral(
        "Paste your signature straight from Gmail \u2014 <b>images, logo and all</b> \u2014 and "
        "Wexa sends it exactly like this on every email. Plain text works too."));
    column->addWidget(hint);

    auto* area = new EditingArea(this);
    m_area = new QStackedLayout(area);
    m_editorHolder = new QWidget(area);
    auto* holderLayout = new QVBoxLayout(m_editorHolder);
    // One pixel stays free on each side so that the editor doesn't cover the outline the area
    // paints.
    holderLayout->setContentsMargins(1, 1, 1, 1);
    // The first widget added to a stacked layout becomes the current one, which matches m_source
    // starting as false.
    m_area->addWidget(m_editorHolder);
    m_sourceEdit = new QPlainTextEdit(area);
    m_sourceEdit->setFrameShape(QFrame::NoFrame);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_sourceEdit->setFont(mono);
    m_sourceEdit->setAccessibleName(QStringLiteral("Signature HTML"));
    m_sourceEdit->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; color: %1; padding: 10px; }")
            .arg(WexaMacTheme::ivory().name()));
    m_area->addWidget(m_sourceEdit);
    m_sourceText = new VerbatimText(m_sourceEdit);
    column->addWidget(area);
    m_readOnlyNote = themeLabel(QStringLiteral("This signature has parts the editor can't show safely, so "
                                               "change it with \u201cEdit the HTML\u201d."),
        WexaMacTheme::font(11.5), WexaMacTheme::secondary(), this);
    m_readOnlyNote->setWordWrap(true);
    m_readOnlyNote->hide();
    column->addWidget(m_readOnlyNote);
    connect(m_sourceEdit, &QPlainTextEdit::textChanged, this, [this] {
        // Outside HTML mode the field may hold older text, which must not replace what the visual
        // editor stored.
        if (m_source)
            m_signature = m_sourceText->text();
    });

    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    m_save = makeSaveDoor(this);
    line->addWidget(m_save);
    m_switch = new GhostButton(QStringLiteral("Edit the HTML"), this);
    line->addWidget(m_switch);
    line->addStretch(1);
    column->addLayout(line);
    connect(m_save, &QAbstractButton::clicked, this, &SignatureSection::saveRequested);
    connect(m_switch, &QAbstractButton::clicked, this, &SignatureSection::flip);

    QLabel* tip = themeLabel(
        QStringLiteral("Tip: open a Gmail compose, select your whole signature, copy, then paste it "
                       "above."),
        WexaMacTheme::font(11.5), WexaMacTheme::faded(WexaMacTheme::secondary(), 0.85), this);
    tip->setWordWrap(true);
    column->addWidget(tip);
    column->addStretch(1);
}

// Replaces the text in whichever faces exist. The visual editor is reloaded even while the HTML
// field covers it; if it isn't made yet, showEditor() loads m_signature later.
void SignatureSection::setSignature(const QString& html)
{
    m_signature = html;
    if (m_source)
        showSource();
    if (m_editor)
        m_editor->setHtml(html);
}

void SignatureSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // In HTML mode the editor isn't needed yet; flip() makes it on the way back.
    if (!m_source)
        showEditor();
}

void SignatureSection::showEditor()
{
    // Runs its body once: either the editor or the label standing in for it exists afterwards, so
    // repeated shows neither add a second one nor retry a failed creation.
    if (m_editor || m_unavailable)
        return;
    // Calling an empty std::function throws, so a missing factory is checked first. It ends like a
    // factory that returns null, with the label below.
    if (m_makeEditor) {
        m_editor = m_makeEditor([this](const QString& html) { m_signature = html; }, m_editorHolder);
    }
    if (m_editor) {
        // Registered before the first setHtml, so that a notice raised while that text loads is
        // not missed.
        m_editor->setReadOnlyNotice([this](bool readOnly) {
            m_readOnly = readOnly;
            showReadOnlyNote();
        });
        m_editorHolder->layout()->addWidget(m_editor->widget());
        m_editor->setHtml(m_signature);
        return;
    }
    m_unavailable = themeLabel(
        QStringLiteral("The signature editor isn't available here. Use \u201cEdit the HTML\u201d."),
        WexaMacTheme::font(12.5), WexaMacTheme::obsidian(), m_editorHolder);
    m_unavailable->setAlignment(Qt::AlignCenter);
    m_editorHolder->layout()->addWidget(m_unavailable);
}

void SignatureSection::showSource()
{
    // Filling the field is not an edit. With signals on, textChanged would write the field's
    // content back into m_signature during the load, as m_source is already true here.
    const QSignalBlocker quiet(m_sourceEdit);
    m_sourceText->setText(m_signature);
}

// The note belongs to the visual face only. m_readOnly keeps its value in HTML mode, so the note
// can return with the next flip.
void SignatureSection::showReadOnlyNote() { m_readOnlyNote->setVisible(m_readOnly && !m_source); }

void SignatureSection::flip()
{
    // Switched first, because the background, the button text and the note below are all derived
    // from the new value.
    m_source = !m_source;
    // The cast holds because the constructor gives the stacked layout an EditingArea as its
    // parent.
    auto* area = static_cast<EditingArea*>(m_area->parentWidget());
    area->m_white = !m_source;
    area->update();
    m_switch->setText(m_source ? QStringLiteral("Back to the signature") : QStringLiteral("Edit the HTML"));
    // The two captions differ in length, so the layout has to ask for the button's size again.
    m_switch->updateGeometry();
    showReadOnlyNote();
    if (m_source) {
        showSource();
        m_area->setCurrentWidget(m_sourceEdit);
    } else {
        m_area->setCurrentWidget(m_editorHolder);
        showEditor();
        // An editor made earlier still shows the text from before the HTML edits, so it is loaded
        // again.
        if (m_editor)
            m_editor->setHtml(m_signature);
    }
}

} // namespace wexa
