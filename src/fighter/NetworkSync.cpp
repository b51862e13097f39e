#include "fighter/NetworkSync.hpp"

#include "fighter/BasePlayerInstance.hpp"

namespace arena {

void NetworkSync::OnDestroy() {
    if (_instance && _instance->_networkSync == this) _instance->_networkSync = nullptr;
}

}  // namespace arena
