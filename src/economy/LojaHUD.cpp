/*
 * Copies balances into the texts whose currency matches, either all at once or for one currency.
 * After Start, balance changes can drive the same refresh through a subscription.
 */
#include "economy/LojaHUD.hpp"

#include "economy/CoinManager.hpp"

namespace arena {

void CoinUI::SetText(std::string value) {
    text = std::move(value);
    if (value_text) value_text(text);
}

CoinManager* LojaHUD::Coins() const {
    return coinManager ? coinManager : CoinManager::Registered();
}

void LojaHUD::UpdateGUI() {
    CoinManager* coins = Coins();
    if (!coins) return;
    for (CoinUI& ui : coinUIData)
        for (const CoinData& coin : coins->Data())
            if (coin.Type() == ui.type) ui.SetText(std::to_string(coin.Value()));
}

void LojaHUD::UpdateGUI(CoinType type) {
    CoinManager* coins = Coins();
    if (!coins) return;
    // Several texts may show one currency, so the loop goes on after a match. A currency without
    // an entry leaves its text unchanged.
    for (CoinUI& ui : coinUIData) {
        if (ui.type != type) continue;
        for (const CoinData& coin : coins->Data())
            if (coin.Type() == type) ui.SetText(std::to_string(coin.Value()));
    }
}

void LojaHUD::Start() {
    if (!followChanges) return;
    // Passing this HUD as owner ends the subscription with it, which keeps the captured pointer
    // valid.
    if (CoinManager* coins = Coins()) coins->Subscribe(this, [this](CoinType type, int) { UpdateGUI(type); });
}

}  // namespace arena
