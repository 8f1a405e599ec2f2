#pragma once

// Text from outside shows as written wherever a view shows it: no label reads
// a tag in it as rich text, no tool tip shows it (or hands screen readers)
// other than as written, and no button makes a keyboard shortcut of an "&"
// in it or loses the "&" from its accessible name.

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

namespace wexa::test {

// Hostile texts for the views to show, each holding kHostileMark so the check
// finds where they went: tags (one an image that would draw a local file),
// an "&" before a letter, bidi controls, a 10,000-character line.
inline const QString kHostileMark = QStringLiteral("<b>bold</b>");

inline void addHostileTexts()
{
    QTest::addColumn<QString>("hostile");
    QTest::newRow("tags") << QStringLiteral("Re: <img src=\"/nonexistent/wexa.png\"><b>bold</b> P&L");
    QTest::newRow("bidi controls") << QStringLiteral("<b>bold</b> R&D \u202Efdp.exe\u202C \u2067x\u2069");
    QTest::newRow("long line") << QStringLiteral("<b>bold</b> P&L ") + QStringLiteral("word ").repeated(2000);
}

// What a label or a tool tip shows of text, read the way Qt reads it.
inline QString shownText(const QString& text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// Every place under root (root included) where the hostile text, or the part
// of it that starts with kHostileMark, shows other than as written.
inline QStringList notAsWritten(QWidget* root, const QString& hostile)
{
    const QString written = hostile.mid(hostile.indexOf(kHostileMark));
    QStringList faults;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : std::as_const(widgets)) {
        const QString where = QString::fromLatin1(widget->metaObject()->className());
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && label->text().contains(QStringLiteral("bold"))) {
            if (shownText(label->text(), label->textFormat()).contains(QStringLiteral("<b>")) == false)
                faults.append(where + QStringLiteral(" label reads the text as rich text"));
        }
        const QString tip = widget->toolTip();
        if (tip.contains(QStringLiteral("bold"))) {
            if (!shownText(tip, Qt::AutoText).contains(written))
                faults.append(where + QStringLiteral(" tool tip: ") + shownText(tip, Qt::AutoText).left(80));
            // Screen readers take the tool tip for the description when there is none.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            const QString description = accessible ? accessible->text(QAccessible::Description) : QString();
            if (!description.contains(written))
                faults.append(where + QStringLiteral(" accessible description: ") + description.left(80));
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button && button->text().contains(QStringLiteral("bold"))) {
            if (!QKeySequence::mnemonic(button->text()).isEmpty())
                faults.append(where + QStringLiteral(" button makes a shortcut of \"&\""));
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
            if (name.contains(QStringLiteral("bold")) && !name.contains(written.left(14)))
                faults.append(where + QStringLiteral(" button's accessible name: ") + name.left(80));
        }
    }
    return faults;
}

} // namespace wexa::test
