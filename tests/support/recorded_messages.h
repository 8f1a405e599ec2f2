#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

namespace wexa::test {

// Records every message logged while it lives, under the given logging
// rules; on leaving it puts back the message handler and the default rules.
class RecordedMessages {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    explicit RecordedMessages(const QString& rules)
    {
        store().clear();
        QLoggingCategory::setFilterRules(rules);
        m_previous = qInstallMessageHandler(record);
    }
    ~RecordedMessages()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    QList<Message> messages() const { return store(); }

private:
    static QList<Message>& store()
    {
        static QList<Message> messages;
        return messages;
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        store().append({ type, QString::fromLatin1(context.category), text });
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace wexa::test
