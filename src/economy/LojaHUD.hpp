#pragma once
// The balance display of the store scene (registered in LojaComponents as `lojaHUD`).
#include <functional>
#include <string>
#include <vector>

#include "catalogue/PurchaseData.hpp"
#include "platform/core/Component.hpp"

namespace arena {

class CoinManager;

/// One balance text of the store scene.
struct CoinUI {
    /// The currency shown.
    CoinType type = CoinType::Yellow;
    /// The text now shown (decimal balance), for headless readers.
    std::string text;
    /// The view's text control, bound by the scene builder (optional).
    std::function<void(const std::string&)> value_text;

    /// Shows `value` on the text.
    void SetText(std::string value);
};

/// Writes the balances into the store scene's texts.
class LojaHUD : public engine::Component {
public:
    /// The balance texts (authored).
    std::vector<CoinUI> coinUIData;
    /// The balances shown; null means the registry's coin manager.
    CoinManager* coinManager = nullptr;
    /// Refreshes a currency's texts by itself whenever its balance changes.
    bool followChanges = true;

    /// Writes every currency's balance into the texts of its type.
    void UpdateGUI();
    /// The same, for the texts of one currency.
    void UpdateGUI(CoinType type);

    /// Subscribes to balance changes (when `followChanges`); the subscription ends with this HUD.
    void Start() override;

private:
    CoinManager* Coins() const;
};

}  // namespace arena
