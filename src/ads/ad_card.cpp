#include "ads/ad_card.h"

void AdCard::describe(platform::ComponentBuilder<AdCard>& type) {
  type.operation("Close", &AdCard::Close).operation("Click", &AdCard::Click);
}

// The card is on show only while the network shows its interstitial as a card; the network
// says why a press did nothing, which the card has no one to tell.
void AdCard::Close() { world().ads().close(); }

void AdCard::Click() { world().ads().click(); }
