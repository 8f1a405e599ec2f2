/*
 * Answers questions about folders and filed documents from the lists passed in, keeping no state
 * of its own. Folders form a tree through parentId, where no parent means Home; the tree functions
 * scan the flat list, and trail() climbs it one parent at a time. The document functions turn one
 * record into an icon name, a line of text, a tag or a file name. viewing() joins both sides into
 * a description of the open place.
 */
#include "records/filing_rules.h"

#include "core/safe_file_name.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace wexa::FilingRules {

namespace {

// Gives a copy of the first folder with this id, or nothing when the list has none.
std::optional<WexaFolder> find(const QList<WexaFolder>& folders, const QString& id)
{
    const auto at = std::find_if(
        folders.begin(), folders.end(), [&id](const WexaFolder& folder) { return folder.id == id; });
    return at == folders.end() ? std::nullopt : std::optional<WexaFolder>(*at);
}

// A document's id as part of a file name: as it is when it is short and made
// of letters, digits, "-", "_" and "."; otherwise a digest of it, so that no
// id makes a name unsafe or too long, and different ids stay apart.
QString idInName(const QString& id)
{
    // \A and \z bind the whole id, so even a trailing line break fails the match. "f-7" stays as
    // it is, while "a/b" or an empty id becomes 16 hex digits.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9._-]{1,64}\\z"));
    if (plain.match(id).hasMatch())
        return id;
    return QString::fromLatin1(
        QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

QList<WexaFolder> children(const QList<WexaFolder>& folders, const std::optional<QString>& place)
{
    QList<WexaFolder> inside;
    for (const WexaFolder& folder : folders) {
        // Two absent values compare equal, so with no place given this picks the folders without a
        // parent.
        if (folder.parentId == place)
            inside.append(folder);
    }
    return inside;
}

int countIn(const QList<WexaFolder>& folders, const QString& id)
{
    // An absent parent equals no id, so top-level folders are not counted.
    return int(std::count_if(
        folders.begin(), folders.end(), [&id](const WexaFolder& folder) { return folder.parentId == id; }));
}

QHash<QString, int> subfolderCounts(const QList<WexaFolder>& folders)
{
    QHash<QString, int> counts;
    for (const WexaFolder& folder : folders) {
        if (folder.parentId)
            ++counts[*folder.parentId];
    }
    return counts;
}

// Climbs from the open folder and puts each parent in front: a folder B inside A gives A, B. The
// climb ends at a folder without a parent or with one that is not in the list.
QList<WexaFolder> trail(const QList<WexaFolder>& folders, const std::optional<QString>& current)
{
    QList<WexaFolder> trail;
    std::optional<WexaFolder> step = current ? find(folders, *current) : std::nullopt;
    // The cap also ends the climb when parents form a loop. In a tree 25 deep, the 20 folders
    // nearest the open one are kept.
    while (step && trail.size() < kTrailCap) {
        trail.prepend(*step);
        step = step->parentId ? find(folders, *step->parentId) : std::nullopt;
    }
    return trail;
}

QString icon(const WexaFiledFile& file)
{
    const QString type = file.contentType.value_or(QString()).toLower();
    if (type.contains(QLatin1String("pdf")))
        return QStringLiteral("doc-richtext");
    if (type.contains(QLatin1String("image")))
        return QStringLiteral("photo");
    // "sheet" also matches the long spreadsheet types that contain "spreadsheetml". A missing type
    // falls through to the plain document icon.
    if (type.contains(QLatin1String("sheet")) || type.contains(QLatin1String("excel"))
        || type.contains(QLatin1String("csv")))
        return QStringLiteral("tablecells");
    return QStringLiteral("doc-text");
}

std::optional<QString> subtitle(const WexaFiledFile& file)
{
    const std::optional<QString> docType
        = file.extracted && file.extracted->docType ? file.extracted->docType : file.docType;
    QStringList parts;
    // Empty parts do not use up a place: type "Lease", no sender and subject "Renewal" give "Lease
    // · Renewal". With all three filled, the subject is left out.
    for (const std::optional<QString>& part : { docType, file.from, file.subject }) {
        if (part && !part->isEmpty() && parts.size() < 2)
            parts.append(*part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

// An archived document is tagged with or without a number. One that is not archived needs version
// 2 or higher, so version 3 gives "current · v3" and version 1 gives no tag.
std::optional<VersionTag> versionTag(const WexaFiledFile& file)
{
    if (file.archived.value_or(false)) {
        return VersionTag { file.version ? QStringLiteral("superseded · v%1").arg(*file.version)
                                         : QStringLiteral("superseded"),
            true };
    }
    if (file.version && *file.version >= 2)
        return VersionTag { QStringLiteral("current · v%1").arg(*file.version), false };
    return std::nullopt;
}

QString downloadName(const WexaFiledFile& file)
{
    const QString name = SafeFileName::of(file.name);
    if (!file.archived.value_or(false))
        return name;
    // The version number alone is not enough: versions may have none, and a
    // current document may itself be named "Lease (version 1).pdf". The id is
    // the one thing no other version shares.
    const QString version
        = file.version ? QStringLiteral("version %1").arg(*file.version) : QStringLiteral("older version");
    return SafeFileName::marked(name, QStringLiteral(" (%1, %2)").arg(version, idInName(file.id)));
}

std::optional<QString> countText(int count)
{
    if (count < 1)
        return std::nullopt;
    return count == 1 ? QStringLiteral("1 folder") : QStringLiteral("%1 folders").arg(count);
}

bool historyToggleShown(
    const std::optional<QString>& current, bool showHistory, const QList<WexaFiledFile>& files)
{
    // While history is on, the toggle stays even if no file is archived, so that it can be turned
    // off again. Home never shows it.
    return current && (showHistory || std::any_of(files.begin(), files.end(), [](const WexaFiledFile& file) {
        return file.archived.value_or(false);
    }));
}

Viewing viewing(const QList<WexaFolder>& folders, const std::optional<QString>& current,
    const QList<WexaFiledFile>& files)
{
    Viewing viewing { QStringLiteral("Filing Cabinet"), QStringLiteral("Home"), std::nullopt };
    if (!current)
        return viewing;
    QStringList names { QStringLiteral("Home") };
    for (const WexaFolder& folder : trail(folders, current))
        names.append(folder.name);
    viewing.label = names.join(QStringLiteral(" › "));
    if (files.isEmpty()) {
        viewing.detail = QStringLiteral("This folder has no documents.");
    } else {
        QStringList documents;
        // At most six names are listed, so eight files give the first six. The minimum is needed
        // because first() must not be asked for more than the list holds.
        for (const WexaFiledFile& file : files.first(std::min<qsizetype>(files.size(), 6)))
            documents.append(file.name);
        viewing.detail = QStringLiteral("Documents here: %1.").arg(documents.join(QStringLiteral(", ")));
    }
    return viewing;
}

} // namespace wexa::FilingRules
