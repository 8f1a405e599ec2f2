#pragma once

#include "client/wexa_draft.h"
#include "core/task_scope.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace wexa {

class AttachmentMark;
class CardOutline;
class Clock;
class Door;
class DraftHeader;
class FieldLine;
class FileChooser;
class FlowRow;
class GhostButton;
class ListLine;
class SelectableText;
class VerbatimText;

// One drafted reply: a header that opens and closes it and, open (or sent),
// its lines, body, files, rewrite box and buttons. The card calls no service:
// its owner gives it the draft and its state, and hears what the user asks
// for through the signals. Body edits are saved 0.9 s after the last change
// (at once when the card goes first); the address and subject lines ask for
// a save when committed.
class DraftCard : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSaveDelay { 900 };

    DraftCard(FileChooser& chooser, Clock& clock, QWidget* parent = nullptr);
    ~DraftCard() override;

    const WexaDraft& draft() const { return m_draft; }
    // The owner's copy. A body that differs from the editor's after the
    // first fill counts as a change of the body (a rewrite) and is saved.
    void setDraft(const WexaDraft& draft);
    bool isSent() const;

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    // A send or rewrite of this draft is under way: lines and body freeze.
    void setSending(bool sending);
    bool isSending() const { return m_sending; }
    void setRevising(bool revising);
    void setInstruction(const QString& text);
    void setAttaching(bool attaching);

    // The delayed save of the body; a later call replaces a pending one.
    void saveSoon();
    // Drops a pending save; true when there was one.
    bool cancelPendingSave();
    bool hasPendingSave() const { return m_pendingSave != nullptr; }

    // Opens the file chooser and asks for the chosen files to be attached.
    void attach();

    // Parts, for tests and for keyboard reach.
    DraftHeader* header() const { return m_header; }
    QWidget* detail() const { return m_detail; }
    FieldLine* toLine() const { return m_to; }
    ListLine* ccLine() const { return m_cc; }
    ListLine* bccLine() const { return m_bcc; }
    FieldLine* subjectLine() const { return m_subject; }
    QPlainTextEdit* bodyEditor() const { return m_body; }
    SelectableText* sentBody() const { return m_sentBody; }
    QList<AttachmentMark*> marks() const;
    QWidget* reviseRow() const { return m_reviseRow; }
    QLineEdit* instructionField() const { return m_instruction; }
    GhostButton* rewriteButton() const { return m_rewrite; }
    QWidget* actionRow() const { return m_actionRow; }
    GhostButton* ccBccButton() const { return m_ccBcc; }
    GhostButton* attachButton() const { return m_attach; }
    QWidget* attachingNote() const { return m_attachingNote; }
    GhostButton* reviseButton() const { return m_revise; }
    GhostButton* discardButton() const { return m_discard; }
    Door* sendButton() const { return m_send; }
    QWidget* sentRow() const { return m_sentRow; }
    QLabel* sentLabel() const { return m_sentLabel; }
    bool isHovering() const { return m_hovering; }
    // The fill now: white at 0.04 for a collapsed card under the pointer.
    QColor fillColor() const;
    // The outline, drawn over the card's content: gold while open.
    CardOutline* outline() const { return m_outline; }

Q_SIGNALS:
    void toggleRequested();
    void sendRequested();
    void discardRequested();
    void reviseRequested();
    void submitRevisionRequested();
    void saveFieldsRequested();
    void attachRequested(const QList<QUrl>& files);
    void detachRequested(const QString& attachmentId);
    // The user changed the draft's lines or body.
    void draftEdited(const WexaDraft& draft);
    void instructionEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildDetail();
    void refresh();
    void refreshMarks();
    void fitBody();
    bool showsBody(const QString& body) const;
    void edit(const std::function<void(WexaDraft&)>& change);
    ScopedTask chooseAndAttach();

    FileChooser& m_chooser;
    Clock& m_clock;
    WexaDraft m_draft;
    bool m_filled = false;
    bool m_open = false;
    bool m_sending = false;
    bool m_revising = false;
    bool m_attaching = false;
    bool m_showCcBcc = false;
    bool m_hovering = false;
    std::unique_ptr<QObject> m_pendingSave; // the delayed save's context while it waits
    bool m_fillingBody = false;
    QList<DraftAttachment> m_shownAttachments;
    bool m_marksRemovable = false;

    DraftHeader* m_header;
    QWidget* m_detail = nullptr;
    FieldLine* m_to = nullptr;
    ListLine* m_cc = nullptr;
    ListLine* m_bcc = nullptr;
    FieldLine* m_subject = nullptr;
    QPlainTextEdit* m_body = nullptr;
    VerbatimText* m_bodyText = nullptr;
    SelectableText* m_sentBody = nullptr;
    QVBoxLayout* m_bodySlot = nullptr;
    QWidget* m_marksBox = nullptr;
    FlowRow* m_marksRow = nullptr;
    QWidget* m_reviseRow = nullptr;
    QLineEdit* m_instruction = nullptr;
    GhostButton* m_rewrite = nullptr;
    QWidget* m_actionDivider = nullptr;
    QWidget* m_actionRow = nullptr;
    GhostButton* m_ccBcc = nullptr;
    GhostButton* m_attach = nullptr;
    QWidget* m_attachingNote = nullptr;
    GhostButton* m_revise = nullptr;
    GhostButton* m_discard = nullptr;
    Door* m_send = nullptr;
    QWidget* m_sentRow = nullptr;
    QLabel* m_sentLabel = nullptr;
    CardOutline* m_outline = nullptr;
    TaskScope m_scope; // last: its tasks go before anything they use
};

} // namespace wexa
