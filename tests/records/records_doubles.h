#pragma once

// What the records sections' tests share: a signed-in stand-in, the main
// window's bindings, a clock moved by hand and an opener that records.

#include "fake_server.h"
#include "manual_clock.h"
#include "platform/url_opener.h"
#include "recording_opener.h"
#include "signed_in_service.h"
#include "ui/main_window_bindings.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWidget>

namespace wexa::test {

// A refusal of the service with its "error" text, after a delay.
inline fake::FakeReply refusal(
    int status = 500, std::chrono::milliseconds delay = std::chrono::milliseconds(0))
{
    fake::FakeReply reply
        = fake::FakeReply::json(status, QJsonObject { { QStringLiteral("error"), QStringLiteral("No.") } });
    reply.delay = delay;
    return reply;
}

// Drops text onto a widget as the desktop would: enter, then drop. Gives
// whether the drop was accepted.
inline bool dropText(QWidget* target, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Every text any label, field or button in the tree shows or names.
inline QStringList textsIn(const QWidget* root);

} // namespace wexa::test

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

inline QStringList wexa::test::textsIn(const QWidget* root)
{
    QStringList texts;
    const auto add = [&texts](const QWidget* widget) {
        texts << widget->accessibleName() << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            texts << field->text() << field->placeholderText();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
            texts << edit->toPlainText();
    };
    add(root);
    for (const QWidget* child : root->findChildren<QWidget*>())
        add(child);
    texts.removeAll(QString());
    return texts;
}
