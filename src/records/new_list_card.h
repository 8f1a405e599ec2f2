#pragma once

#include <QWidget>

class QLineEdit;

namespace wexa {

class GhostButton;
class HoverButton;

// The last cell of the lists grid: a dashed "New list" button that opens a
// form with the name field, "Create" and "Cancel". The view decides when
// the form closes.
class NewListCard : public QWidget {
    Q_OBJECT

public:
    explicit NewListCard(QWidget* parent = nullptr);

    bool isCreating() const { return m_creating; }
    void setCreating(bool creating);
    QLineEdit* nameField() const { return m_name; }
    HoverButton* openButton() const { return m_open; }
    GhostButton* createButton() const { return m_create; }
    GhostButton* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void create();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_creating = false;
    HoverButton* m_open;
    QWidget* m_form;
    QLineEdit* m_name;
    GhostButton* m_create;
    GhostButton* m_cancel;
};

} // namespace wexa
