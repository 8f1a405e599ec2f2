/*
 * Stacks a title, the failure's text and a retry button, centred in a column. It loads nothing
 * itself: a click goes out as the retry signal, and the text comes in through setText.
 */
#include "records/load_failure.h"

#include "ui/ghost_button.h"
#include "ui/wexa_mac_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

LoadFailure::LoadFailure(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Couldn't load this."), this);
    title->setFont(WexaMacTheme::font(14, QFont::Medium));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, WexaMacTheme::ivory());
    palette.setColor(QPalette::Text, WexaMacTheme::ivory());
    title->setPalette(palette);
    m_text = new QLabel(this);
    // QLabel would otherwise detect the format itself and could render markup found in a failure's
    // text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(WexaMacTheme::font(12.5));
    // The title's palette is reused with both text roles replaced; setPalette took a copy, so the
    // title keeps its own colour.
    palette.setColor(QPalette::WindowText, WexaMacTheme::bad());
    palette.setColor(QPalette::Text, WexaMacTheme::bad());
    m_text->setPalette(palette);
    m_retry = new GhostButton(QStringLiteral("Try again"), this);
    // Tab reaches the button, while a click on it does not take the focus.
    m_retry->setFocusPolicy(Qt::TabFocus);
    connect(m_retry, &QAbstractButton::clicked, this, &LoadFailure::retry);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
}

void LoadFailure::setText(const QString& text) { m_text->setText(text); }

QString LoadFailure::text() const { return m_text->text(); }

} // namespace wexa
