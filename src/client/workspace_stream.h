#pragma once

#include <QString>

namespace wexa {

// Merges the document part of a workspace turn into the document as it stood
// when the message was sent. The part is one of:
// - "UNCHANGED" (or nothing): the document stays exactly as it was;
// - a whole new document, when it holds no section marker;
// - sections separated by "@@@SECTION@@@", each a title line and a body: a
//   section replaces the body of the document's first "## " section of the
//   same title, or is added at the end.
// The part may end in the middle of a section; the merge then shows that
// section as far as it has come.
class WorkspaceStream {
public:
    static inline const QString kSectionMarker = QStringLiteral("@@@SECTION@@@");

    static QString apply(const QString& current, const QString& incoming);
};

} // namespace wexa
