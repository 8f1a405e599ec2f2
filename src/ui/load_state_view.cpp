/*
 * Puts the loader's states onto four stacked pages: content, spinner, empty text and failure. Each
 * stateChanged goes to follow(), which picks the page from the new state, from hasLoaded() and
 * from the page now in view. "Try again" calls the loader's retry(), whose Loading state comes
 * back through the same signal and replaces the failure page with the spinner.
 */
#include "ui/load_state_view.h"

#include "ui/ghost_button.h"
#include "ui/gold_spinner.h"
#include "ui/wexa_mac_theme.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace wexa {

namespace {

QLabel* quietLabel(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Both the failure text and the empty text come through here; plain format keeps a tag in them
    // from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(WexaMacTheme::font(14));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

LoadStateView::LoadStateView(ListLoader& loader, QWidget* content, const QString& emptyText, QWidget* parent)
    : QWidget(parent)
    , m_loader(loader)
    , m_pages(new QStackedLayout(this))
    , m_content(content)
    , m_loading(new QWidget(this))
    , m_spinner(new GoldSpinner(22, 2, false, m_loading))
    , m_empty(quietLabel(emptyText, WexaMacTheme::secondary(), this))
    , m_failed(new QWidget(this))
    , m_failure(quietLabel(QString(), WexaMacTheme::bad(), m_failed))
    , m_retry(new GhostButton(tr("Try again"), m_failed))
{
    m_spinner->setAccessibleName(tr("Loading"));
    m_retry->setFocusPolicy(Qt::TabFocus);
    auto* loading = new QVBoxLayout(m_loading);
    loading->addStretch();
    loading->addWidget(m_spinner, 0, Qt::AlignHCenter);
    loading->addStretch();

    auto* failed = new QVBoxLayout(m_failed);
    failed->setSpacing(14);
    failed->addStretch();
    failed->addWidget(m_failure);
    failed->addWidget(m_retry, 0, Qt::AlignHCenter);
    failed->addStretch();
    connect(m_retry, &GhostButton::clicked, this, [this] { m_loader.retry(); });

    // Adding the content makes it a child of this view, which then owns it.
    m_pages->addWidget(m_content);
    m_pages->addWidget(m_loading);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_failed);
    connect(&m_loader, &ListLoader::stateChanged, this, &LoadStateView::follow);
    // The signal tells only of later changes, so the state the loader already has is applied by
    // hand; otherwise the content, added first, would be the page in view.
    follow(m_loader.state());
}

QWidget* LoadStateView::shown() const { return m_pages->currentWidget(); }

void LoadStateView::setKeepsContentOnFailure(std::function<bool()> hasContent)
{
    // Refreshing applies the new rule to a failure that is already showing. An empty function
    // turns the rule off.
    m_keepContent = std::move(hasContent);
    refresh();
}

void LoadStateView::follow(ListLoader::State state)
{
    switch (state) {
    case ListLoader::State::Idle:
    case ListLoader::State::Loading:
        // A refresh keeps the list (or its empty text) in view; the first load
        // and a retry after a failure have nothing to show meanwhile.
        if (!m_loader.hasLoaded() || shown() == m_failed)
            m_pages->setCurrentWidget(m_loading);
        break;
    case ListLoader::State::Empty:
        m_pages->setCurrentWidget(m_empty->text().isEmpty() ? m_content : m_empty);
        break;
    case ListLoader::State::Failed:
        // After a good load, a failed refresh with m_keepContent() true stays on the content; a
        // failed first load goes to the failure page whatever it says.
        if (m_loader.hasLoaded() && m_keepContent && m_keepContent()) {
            m_pages->setCurrentWidget(m_content);
            break;
        }
        m_failure->setText(m_loader.failure());
        m_pages->setCurrentWidget(m_failed);
        break;
    case ListLoader::State::Loaded:
        m_pages->setCurrentWidget(m_content);
        break;
    }
}

} // namespace wexa
