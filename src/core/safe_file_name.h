#pragma once

#include <QString>

namespace wexa {

// File names from outside made fit to create in a folder of ours: no folder
// part, no control characters (a NUL would end the name the system sees),
// no line breaks or bidi controls (which make a name read as another), and
// no longer than the file system takes, with the extension kept.
class SafeFileName {
public:
    // What a file name may hold, in bytes of UTF-8 (NAME_MAX of Linux file
    // systems).
    static constexpr qsizetype kMaxBytes = 255;

    // The base name of name (the part after the last "/"), cleaned and
    // shortened; fallback when nothing of it is left, or only "." or "..".
    static QString of(const QString& name, const QString& fallback = QStringLiteral("document"));

    // stem cleaned (a "/" turned into "_") and shortened so that stem and
    // ending (kept whole) make at most kMaxBytes; ending must be safe and
    // shorter than that.
    static QString fitted(const QString& stem, const QString& ending);

    // A name made by of() with mark put in front of its extension ("Lease
    // (version 1).pdf"), the name in front shortened so that the mark stays.
    static QString marked(const QString& name, const QString& mark);

    // text without control characters, line and paragraph separators and
    // bidi controls.
    static QString cleaned(const QString& text);
};

} // namespace wexa
