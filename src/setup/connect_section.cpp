/*
 * Builds the pairing form as one column and reports what the user does through two signals; the
 * pairing itself is left to whoever listens. Text changes and setPairing() both lead to
 * updateConnect(), which decides from the typed code and m_pairing whether Connect can be clicked.
 * The listener is expected to feed progress back through setPairing() and setProblem(), which do
 * not affect each other.
 */
#include "setup/connect_section.h"

#include "core/spaces_and_tabs.h"
#include "setup/setup_icon_label.h"
#include "setup/setup_looks.h"
#include "ui/theme_label.h"
#include "ui/wexa_mac_theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wexa {

ConnectSection::ConnectSection(QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
    , m_connect(new CapsuleButton(QStringLiteral("Connect"), SetupLooks::connectAction(), this))
    , m_link(new TextButton(QStringLiteral("Open Settings \u2192 Machines in Wexa"),
          SetupLooks::plainText(WexaMacTheme::font(12), WexaMacTheme::goldBright()), this))
    , m_problem(themeLabel(QString(), WexaMacTheme::font(12), WexaMacTheme::bad(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(setupIconLabel(QStringLiteral("link"), QStringLiteral("Connect this computer"),
        WexaMacTheme::font(13, QFont::DemiBold), WexaMacTheme::goldBright(), this));
    QLabel* how
        = themeLabel(QStringLiteral("In Wexa, open <b>Settings \u2192 Machines</b>, give this computer a "
                                    "name, and it will show you a short code. Type it here."),
            WexaMacTheme::font(13), WexaMacTheme::ivory(), this);
    how->setTextFormat(Qt::RichText);
    how->setWordWrap(true);
    column->addWidget(how);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(22);
    mono.setWeight(QFont::Medium);
    m_field->setFont(mono);
    m_field->setPlaceholderText(QStringLiteral("XXXX-XXXX"));
    m_field->setAccessibleName(QStringLiteral("Pairing code"));
    m_field->setFixedHeight(52);
    // The field's colour is written as plain #rrggbb, while the border uses HexArgb (#aarrggbb) so
    // that its transparency reaches the style sheet.
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: rgba(0, 0, 0, 0.28); border: 1px "
                       "solid %2; border-radius: 12px; padding: 0 14px; }")
            .arg(WexaMacTheme::goldBright().name(), WexaMacTheme::border().name(QColor::HexArgb)));
    row->addWidget(m_field, 1);
    m_connect->setAccessibleName(QStringLiteral("Connect"));
    row->addWidget(m_connect);
    column->addLayout(row);
    m_link->setAccessibleName(m_link->text());
    column->addWidget(m_link);
    m_problem->setObjectName(QStringLiteral("pairingProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    column->addWidget(m_problem);

    connect(m_field, &QLineEdit::textChanged, this, &ConnectSection::updateConnect);
    // Return does not look at the button's state, so a listener can receive an empty or short
    // code, also while a pairing is under way.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_field->text()); });
    connect(m_connect, &CapsuleButton::clicked, this, [this] { Q_EMIT submitted(m_field->text()); });
    connect(m_link, &TextButton::clicked, this, &ConnectSection::settingsRequested);
    // No text change has happened yet, so this call is what makes Connect start disabled beside
    // the empty field.
    updateConnect();
}

QString ConnectSection::code() const { return m_field->text(); }

// Clearing a field that holds text fires textChanged, which disables Connect again through
// updateConnect().
void ConnectSection::clearCode() { m_field->clear(); }

// Only the ends are trimmed, so inner spaces and hyphens count: " AB-1 " leaves 4 characters and
// passes, "A B" has 3 and does not.
bool ConnectSection::enablesConnect(const QString& code) { return trimSpacesAndTabs(code).size() >= 4; }

void ConnectSection::setPairing(bool pairing)
{
    m_pairing = pairing;
    m_connect->setText(pairing ? QStringLiteral("Connecting\u2026") : QStringLiteral("Connect"));
    // The two captions differ in width, so the row has to ask the button for its size again.
    m_connect->updateGeometry();
    updateConnect();
}

// No value empties and hides the label, so it takes no room in the column; a value shows it, even
// when the string is empty.
void ConnectSection::setProblem(const std::optional<QString>& problem)
{
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
}

void ConnectSection::updateConnect() { m_connect->setEnabled(!m_pairing && enablesConnect(m_field->text())); }

} // namespace wexa
