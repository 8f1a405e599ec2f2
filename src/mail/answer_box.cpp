/*
 * Shows a round mark beside a selectable text on a tinted card. Each setText() swaps in a new text
 * widget instead of changing the old one, and text() reads from whichever is current. The
 * constructor sets an empty text first, so m_text is in place before either can be called from
 * outside.
 */
#include "mail/answer_box.h"

#include "ui/card_look.h"
#include "ui/selectable_text.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace wexa {

namespace {

constexpr int kMark = 24;

class AssistantMark : public QWidget {
public:
    explicit AssistantMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(kMark, kMark);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The disc is filled without an outline; the gold pen set afterwards is for the letter.
        painter.setPen(Qt::NoPen);
        painter.setBrush(WexaMacTheme::goldWash());
        painter.drawEllipse(rect());
        painter.setPen(WexaMacTheme::gold());
        painter.setFont(WexaMacTheme::titleFont(14));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("w"));
    }
};

} // namespace

AnswerBox::AnswerBox(QWidget* parent)
    : QWidget(parent)
    , m_mark(new AssistantMark(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(13, 13, 13, 13);
    row->setSpacing(10);
    row->addWidget(m_mark, 0, Qt::AlignTop);
    setText(QString());
}

void AnswerBox::setText(const QString& text)
{
    // The cast holds because the constructor installs a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (m_text) {
        // The old text leaves the row at once but is deleted later from the event loop, so a call
        // made from one of its own handlers doesn't destroy it midway.
        row->removeWidget(m_text);
        m_text->deleteLater();
    }
    m_text = new SelectableText(text, { WexaMacTheme::font(12.5), WexaMacTheme::ivory(), 3 }, this);
    m_text->setAccessibleName(text);
    row->addWidget(m_text, 1);
}

QString AnswerBox::text() const { return m_text->text(); }

void AnswerBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(),
        { 11, WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.07),
            WexaMacTheme::withAlpha(WexaMacTheme::gold(), 0.25) });
}

} // namespace wexa
