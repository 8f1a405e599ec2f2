/*
 * Builds one row of glyph and text per password rule and updates every row whenever the password
 * changes. The rows, the met flags and PasswordRule::all() share one index, so row i shows the
 * verdict of rule i. The constructor fills both lists and then goes through the same update as
 * later calls.
 */
#include "signin/password_rules.h"

#include "signin/password_rule.h"
#include "ui/theme_icon.h"
#include "ui/wexa_mac_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wexa {

PasswordRules::PasswordRules(QWidget* parent)
    : QWidget(parent)
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    for (const PasswordRule& rule : PasswordRule::all()) {
        auto* line = new QHBoxLayout;
        line->setSpacing(7);
        auto* glyph = new QLabel(this);
        glyph->setFixedWidth(11);
        glyph->setAlignment(Qt::AlignCenter);
        auto* label = new QLabel(rule.label, this);
        label->setFont(WexaMacTheme::font(11));
        line->addWidget(glyph);
        line->addWidget(label, 1);
        rows->addLayout(line);
        m_rows.append(Row { glyph, label });
        m_met.append(false);
    }
    // An empty password meets none of the rules, so the rows start as unmet. This has to follow
    // the loop, since showRow indexes the lists filled there.
    setPassword({});
}

void PasswordRules::setPassword(const QString& password)
{
    const QList<PasswordRule>& rules = PasswordRule::all();
    for (int i = 0; i < rules.size(); ++i)
        showRow(i, rules.at(i).test(password));
}

void PasswordRules::showRow(int index, bool met)
{
    m_met[index] = met;
    const Row& row = m_rows.at(index);
    const QColor colour = met ? WexaMacTheme::good() : WexaMacTheme::secondary();
    row.glyph->setPixmap(ThemeIcon::pixmap(
        met ? QStringLiteral("checkmark") : QStringLiteral("circle-dotted"), 9, colour, devicePixelRatioF()));
    QPalette colours = row.label->palette();
    colours.setColor(QPalette::WindowText, colour);
    row.label->setPalette(colours);
    // A screen reader gets nothing from the tick or its colour, so the state is also given in
    // words.
    row.label->setAccessibleDescription(met ? QStringLiteral("Met") : QStringLiteral("Not met yet"));
}

} // namespace wexa
