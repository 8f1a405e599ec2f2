#pragma once

#include "client/wexa_contact.h"
#include "records/two_lines.h"
#include "ui/hover_button.h"

namespace wexa {

// One contact in the contacts list: initials, the name ("(no name)" when
// empty) and the first address when that is not empty. Highlighted gold
// while it is the chosen contact.
class PersonRow : public HoverButton {
    Q_OBJECT

public:
    PersonRow(const WexaContact& person, bool selected, QWidget* parent = nullptr);

    const WexaContact& person() const { return m_person; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString nameText() const;
    QString addressText() const; // empty when none shows

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TwoLines lines() const;

    WexaContact m_person;
    bool m_selected;
};

} // namespace wexa
