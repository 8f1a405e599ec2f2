#pragma once

#include "workspaces/room_focus.h"

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedLayout;

namespace wexa {

class Door;
class GhostButton;
class IconButton;
class TitleButton;

// The room's header row: back to the list, the title (a click renames it,
// Return sends the new one), the focus picker, and the document actions:
// "Present" and the document menu (Edit, Copy, Download PDF, Save to
// Cabinet), or "Done" while the source is edited by hand. It keeps no state
// of the room's: the room sets what it shows and acts on its signals.
class RoomHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 52;

    explicit RoomHeader(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    bool isRenaming() const { return m_renaming; }
    void startRenaming();
    void setFocusMode(RoomFocus focus);
    RoomFocus focusMode() const { return m_focus; }
    void setEditing(bool editing);
    void setDocumentEmpty(bool empty);
    void setEditAllowed(bool allowed);

    IconButton* backButton() const { return m_back; }
    TitleButton* titleButton() const { return m_titleButton; }
    QLineEdit* titleField() const { return m_titleField; }
    IconButton* focusButton(RoomFocus focus) const;
    GhostButton* presentButton() const { return m_present; }
    IconButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    QAction* editAction() const { return m_edit; }
    QAction* copyAction() const { return m_copy; }
    QAction* pdfAction() const { return m_pdf; }
    QAction* cabinetAction() const { return m_cabinet; }
    Door* doneButton() const { return m_done; }

Q_SIGNALS:
    void backRequested();
    void renamed(const QString& title);
    void focusChosen(wexa::RoomFocus focus);
    void presentRequested();
    void editRequested();
    void copyRequested();
    void webPageRequested();
    void doneRequested();

private:
    void finishRenaming();

    QString m_title;
    bool m_renaming = false;
    RoomFocus m_focus = RoomFocus::none;
    IconButton* m_back;
    QStackedLayout* m_titlePages;
    TitleButton* m_titleButton;
    QLineEdit* m_titleField;
    QList<IconButton*> m_focusButtons;
    GhostButton* m_present;
    IconButton* m_menuButton;
    QMenu* m_menu;
    QAction* m_edit;
    QAction* m_copy;
    QAction* m_pdf;
    QAction* m_cabinet;
    Door* m_done;
};

} // namespace wexa
