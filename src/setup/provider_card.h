#pragma once

#include "setup/mail_provider.h"
#include "ui/hover_button.h"

namespace wexa {

// One provider of the mailbox connection: its name (with its tag), its
// detail line and a mark that fills in gold while it is the chosen one.
class ProviderCard : public HoverButton {
    Q_OBJECT

public:
    ProviderCard(MailProvider provider, QWidget* parent = nullptr);

    const MailProvider& provider() const { return m_provider; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 200, sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }

private:
    MailProvider m_provider;
};

} // namespace wexa
