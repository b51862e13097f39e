#pragma once
// The contract between a store that sells something and the purchase path.
#include <functional>

namespace arena {

/// Implemented by every store that sells something.
class IGlobalPurchase {
public:
    virtual ~IGlobalPurchase() = default;
    /// A fresh callback, bound to the store, run after the price was paid: the store grants the thing.
    virtual std::function<void()> onPurchaseSucess() = 0;
    /// A fresh callback, bound to the store, run when the balance is short: the store offers coins.
    virtual std::function<void()> onPurchaseFail() = 0;
};

}  // namespace arena
