/*
 * Each click handler switches all three containers off and then its own on, whatever was showing
 * before.
 */
#include "shell/item_select_panel.h"

void ItemSelectPanel::describe(platform::ComponentBuilder<ItemSelectPanel>& type) {
  using I = ItemSelectPanel;
  // Every handler dereferences all three containers, so the scene must set each one, even for a
  // single law.
  type.publicField("containerBoyles", &I::containerBoyles)
      .publicField("containerCharles", &I::containerCharles)
      .publicField("containerGayLussacs", &I::containerGayLussacs)
      .operation("HideAllButtons", &I::HideAllButtons)
      .operation("Boyles_Click", &I::Boyles_Click)
      .operation("Charles_Click", &I::Charles_Click)
      .operation("Gaylussacs_Click", &I::Gaylussacs_Click);
}

void ItemSelectPanel::HideAllButtons() {
  containerBoyles->setActive(false);
  containerCharles->setActive(false);
  containerGayLussacs->setActive(false);
}

void ItemSelectPanel::Boyles_Click() {
  // Hiding comes first; done afterwards it would switch off the container just shown.
  HideAllButtons();
  containerBoyles->setActive(true);
}

void ItemSelectPanel::Charles_Click() {
  HideAllButtons();
  containerCharles->setActive(true);
}

void ItemSelectPanel::Gaylussacs_Click() {
  HideAllButtons();
  containerGayLussacs->setActive(true);
}
