#pragma once

#include "client/service_client.h"
#include "client/wexa_item.h"
#include "client/wexa_list.h"

#include <QStringList>

#include <optional>

namespace wexa {

// The user's lists and their items. Lists or items that do not read are left
// out; an unreadable reply gives none.
class ListsClient : public ServiceClient {
public:
    using ServiceClient::ServiceClient;

    struct ListsAndItems {
        QList<WexaList> lists;
        QList<WexaItem> items;
    };
    Outcome<ListsAndItems> lists();
    // The item as the service made it, or nothing when the reply did not say.
    Outcome<std::optional<WexaItem>> addItem(QString listId, QString title, std::optional<QString> amount);
    Outcome<void> completeItem(QString id);
    Outcome<void> reorderItems(QStringList ids);
    Outcome<void> reorderLists(QStringList ids);
    Outcome<void> newList(QString name);
};

} // namespace wexa
