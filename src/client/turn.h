#pragma once

#include "client/answer_file.h"
#include "client/answer_link.h"

#include <QList>
#include <QUuid>

namespace wexa {

// One turn of a conversation shown by the ask views and the workspace room.
struct Turn {
    QUuid id = QUuid::createUuid();
    QString role; // "user" or "assistant"
    QString text;
    QList<AnswerLink> links;
    QList<AnswerFile> files;
    bool failed = false; // an assistant turn that shows a failure's text

    friend bool operator==(const Turn&, const Turn&) = default;
};

} // namespace wexa
