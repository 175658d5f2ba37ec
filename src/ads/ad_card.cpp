#include "ads/ad_card.h"

#include "ads/offline_ad_network.h"

void AdCard::describe(platform::ComponentBuilder<AdCard>& type) {
  type.operation("Close", &AdCard::Close).operation("Click", &AdCard::Click);
}

// The card exists only while the offline network shows it; any other network shows its own.
void AdCard::Close() {
  if (auto* network = dynamic_cast<OfflineAdNetwork*>(&world().ads())) network->close();
}

void AdCard::Click() {
  if (auto* network = dynamic_cast<OfflineAdNetwork*>(&world().ads())) network->click();
}
