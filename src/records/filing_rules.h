#pragma once

#include "client/viewing.h"
#include "client/wexa_filed_file.h"
#include "client/wexa_folder.h"

#include <QHash>
#include <QList>

#include <optional>

namespace wexa {

// The rules of the filing cabinet apart from any widget: the folder tree,
// the breadcrumb trail, what a document row shows and what the assistant is told.
namespace FilingRules {

inline constexpr int kTrailCap = 20;

// The folders directly inside a place (none: Home), in the cabinet's order.
QList<WexaFolder> children(const QList<WexaFolder>& folders, const std::optional<QString>& place);
// The number of folders directly inside a folder.
int countIn(const QList<WexaFolder>& folders, const QString& id);
// countIn for every folder at once, by folder id (a folder with no
// subfolders is absent).
QHash<QString, int> subfolderCounts(const QList<WexaFolder>& folders);
// From the outermost folder reached down to the open one, at most 20 folders.
QList<WexaFolder> trail(const QList<WexaFolder>& folders, const std::optional<QString>& current);

// The icon of a document by its content type: doc-richtext, photo, tablecells or doc-text.
QString icon(const WexaFiledFile& file);
// The first two of its type, sender and subject, joined with " · ".
std::optional<QString> subtitle(const WexaFiledFile& file);
struct VersionTag {
    QString text;
    bool muted;
    friend bool operator==(const VersionTag&, const VersionTag&) = default;
};
std::optional<VersionTag> versionTag(const WexaFiledFile& file);
// The name a document is downloaded under: its own safe name, and for a
// superseded version that name marked with its version and its id ("Lease
// (version 1, f-7).pdf", or "Lease (older version, f-7).pdf"), so it never
// replaces the file another version has open.
QString downloadName(const WexaFiledFile& file);
// "1 folder", "<n> folders"; nothing below 1.
std::optional<QString> countText(int count);

// Whether "Show/Hide older versions" shows.
bool historyToggleShown(
    const std::optional<QString>& current, bool showHistory, const QList<WexaFiledFile>& files);
Viewing viewing(const QList<WexaFolder>& folders, const std::optional<QString>& current,
    const QList<WexaFiledFile>& files);

} // namespace FilingRules

} // namespace wexa
