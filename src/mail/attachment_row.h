#pragma once

#include "client/wexa_folder.h"

#include <QList>
#include <QWidget>

class QComboBox;

namespace wexa {

class GhostButton;
class GoldSpinner;

// One attachment of an opened email: the paperclip and its name, then a
// spinner while it is being filed, or else (when there are folders) the
// folder picker and "File it".
class AttachmentRow : public QWidget {
    Q_OBJECT

public:
    explicit AttachmentRow(const QString& name, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    // folders in the service's order; chosen is the folder id the picker shows.
    void present(const QList<WexaFolder>& folders, const QString& chosen, bool filing);

    QComboBox* picker() const { return m_picker; }
    GhostButton* fileButton() const { return m_file; }
    GoldSpinner* spinner() const { return m_spinner; }

Q_SIGNALS:
    void folderChosen(const QString& id);
    void fileRequested(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QComboBox* m_picker;
    GhostButton* m_file;
    GoldSpinner* m_spinner;
    QList<WexaFolder> m_folders;
};

} // namespace wexa
